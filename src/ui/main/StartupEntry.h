#pragma once
// The start-with-Windows entry: the value "TarnbeckDavOdAveduze" under the current user's Run key.
// Its command line is the program's full path in double quotes (a short path is not available on
// every volume, and an unquoted path with spaces can start another program) followed by
// " RunAtStartUp", which nothing reads.
#include <string>
#include <string_view>

#include "platform/Prompts.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

inline constexpr std::wstring_view kRunKeyPath =
    L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::wstring_view kRunValueName = L"TarnbeckDavOdAveduze";

// "\"C:\Program Files\Dav\DavOdAveduze.exe\" RunAtStartUp"
std::wstring StartupCommandLine(std::wstring_view executablePath);

// Writes (bAdd) or removes the entry. A Run key that cannot be opened is reported through
// `errors` with the message for adding or removing; nothing else is reported.
void SetStartUpLaunchInRegistry(bool bAdd, std::wstring_view executablePath, Prompts& prompts,
                                ErrorReporter& errors);

}  // namespace dav
