#pragma once
// The class, interface and type library entries that let COM start the program for a helper and
// marshal its calls through the type library: the current user's at every start, the machine's for
// /RegServer (Wine reads only the machine's). Only the program's own keys are written or removed:
// the class, its ProgID, the program's three interfaces, its type library and its AppID (the
// server's access and launch permissions, ServerSecurity.h, with the program file's mapping to it),
// nothing of the interfaces it merely refers to (the browser's IWebBrowser2 stays the browser's).
//
// On 64-bit Windows a 32-bit client (a browser content process that loads a helper) reads the
// 32-bit view of the registry, where CLSID and Interface are kept apart from the 64-bit view
// (TypeLib and ProgIDs are shared by both views from Windows 7 on). Every entry is therefore written
// in both views, and the type library names the program file for "win32" clients as well as
// "win64" ones: a 32-bit process reads the library from the 64-bit file as data.
#include <windows.h>

#include <string>

namespace dav {

inline constexpr wchar_t kPopUpIfaceProgId[] = L"DavOdAveduze.cPopUpIface";

// A "Software\Classes" key (or a stand-in for one in tests): its root, its path below the root and
// the registry view to use (KEY_WOW64_64KEY, KEY_WOW64_32KEY, or 0 for the caller's own).
struct ClassesKey {
  HKEY root;
  std::wstring path;
  REGSAM view;
};

// Writes every entry; false when one could not be written.
bool RegisterComServer(const ClassesKey& classes, const std::wstring& executablePath);
// Removes every entry this program writes; entries not there count as removed. Creates nothing,
// so that it runs without write access where none of the program's entries exist. False when an
// entry of the program could not be removed (no rights, say).
bool UnregisterComServer(const ClassesKey& classes);

// The same for "Software\Classes" below `root` (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE), in both
// registry views, with the running executable as the server.
bool RegisterComServerUnder(HKEY root);
bool UnregisterComServerUnder(HKEY root);

// Whether /RegServer may write the machine-wide registration for the program at
// `executablePath`: only inside the system's Program Files folders (MachineWidePlace.h), compared
// on the long form of the paths.
bool MayRegisterForTheMachine(const std::wstring& executablePath);

// /UnregServer: the per-user and the machine-wide registration. True when none of the program's
// entries is left in either; a user without administrator rights succeeds when the machine holds
// none of them.
bool UnregisterComServerEverywhere();

}  // namespace dav
