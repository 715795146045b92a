#pragma once
// The texts of the diagnostics dialog: its state labels and the report that it shows and saves.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "helperlink/registration/HelperRegistry.h"

namespace dav {

inline constexpr std::wstring_view kNoHelpersFound = L"No Helpers Found";
inline constexpr std::wstring_view kBrowserHelpersHeading = L"Browser Helpers:";
// The report's line while the user may not change the helper list.
inline constexpr std::wstring_view kHelperListReadOnlyLine =
    L"Helper Registration = Not Possible (no write access to the Browser Helper Objects key; "
    L"administrator rights are needed to switch the helper on or off)";

using FileExistsCheck = std::function<bool(std::wstring_view path)>;

std::wstring TrueFalseText(bool value);
// "Blocking On = True"
std::wstring BlockingOnText(bool armed);
// "Connections = 2"
std::wstring ConnectionsText(std::size_t count);
// "Iface Blocking On = False"
std::wstring IfaceBlockingOnText(bool blocking);

// One helper: class id, TAB, class name, TAB, server file, "File Exists=", "True" or "False".
std::wstring HelperLine(const HelperRegistry& registry, std::wstring_view classId,
                        const FileExistsCheck& fileExists);
// Every helper's line in registry order, one per line (CR LF between them), or "No Helpers Found".
std::wstring GetBHOString(const HelperRegistry& registry, const FileExistsCheck& fileExists);

// The report: the program's debug text, the read-only line when the helper list cannot be
// changed, then CR LF CR LF "Browser Helpers:" CR LF and the helpers' text.
std::wstring DebugReport(std::wstring_view debugString, bool helperListWritable,
                         std::wstring_view helperText);

}  // namespace dav
