#pragma once
// The class, interface and type library entries that let COM start the program for a helper and
// marshal its calls through the type library. `classes` is an open "Software\Classes" key: the
// current user's at every start, the machine's for /RegServer (Wine reads only the machine's).
#include <windows.h>

#include <string>

namespace dav {

inline constexpr wchar_t kPopUpIfaceProgId[] = L"DavOdAveduze.cPopUpIface";

// Writes every entry; false when one could not be written.
bool RegisterComServer(HKEY classes, const std::wstring& executablePath);
// Removes every entry this program wrote; entries already gone count as removed.
bool UnregisterComServer(HKEY classes);

// The same for the "Software\Classes" key below `root` (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE),
// with the running executable as the server.
bool RegisterComServerUnder(HKEY root);
bool UnregisterComServerUnder(HKEY root);

std::wstring RunningExecutablePath();

}  // namespace dav
