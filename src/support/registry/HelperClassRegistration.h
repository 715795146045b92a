#pragma once
// The browser helper's class written to and removed from the real registry, in one registry view
// (KEY_WOW64_64KEY for brwhook.dll, KEY_WOW64_32KEY for brwhook32.dll) below one root
// (HKEY_LOCAL_MACHINE: for every user; HKEY_CURRENT_USER: for the user alone). The helper's own
// DllRegisterServer and the program's "Fix Registration" (for the 32-bit helper, which no process of
// the program can load) write through the same code. Only the helper's own keys are touched.
#include <windows.h>

#include <optional>
#include <string>

namespace dav {

// Every class entry of HelperClassKeys.h below `root`\Software\Classes in `view`; on a failure
// what was written is removed again and the result is false.
bool WriteHelperClass(HKEY root, REGSAM view, const std::wstring& dllPath);
// The class key below `root` in `view`, and the ProgID when no helper class is left below `root`
// in either view (on Windows both views share the ProgID).
void RemoveHelperClass(HKEY root, REGSAM view);
// The server file that the helper's class below `root` in `view` names; nothing when the class or
// its server is missing.
std::optional<std::wstring> HelperClassServer(HKEY root, REGSAM view);

// Whether this user may write the machine's classes in `view`.
bool MayWriteMachineClasses(REGSAM view);
// Where registering `dllPath` writes: machine-wide only for a DLL inside Program Files
// (platform/MachineWidePlace.h) and where the user may write the machine's classes; otherwise for
// the user alone, since any process of the user who owns another folder could replace the DLL
// that every other user's browser would load.
HKEY HelperClassRoot(const std::wstring& dllPath, REGSAM view);
// Writes the class where HelperClassRoot says; the root written, or nothing on failure.
std::optional<HKEY> RegisterHelperClass(const std::wstring& dllPath, REGSAM view);

}  // namespace dav
