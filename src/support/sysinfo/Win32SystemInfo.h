#pragma once
// cSystemInfo filled from the running system: GetVersionExW (the program's manifest names the
// systems it knows, so the real version comes back), GetSystemDirectoryW, and Shlwapi's
// DllGetVersion asked anew on every request.
#include "support/sysinfo/SystemInfo.h"

namespace dav {

cSystemInfo MakeWin32SystemInfo();

// Shlwapi's DllGetVersion; a failed call leaves both numbers at 0.
BrowserVersion ReadShlwapiVersion();

// The folder that holds the program's executable file, without a trailing backslash unless it
// is a drive's root (C:\).
std::wstring ProgramFolder();

}  // namespace dav
