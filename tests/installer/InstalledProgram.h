#pragma once
// What the setup puts on a user's machine, read the way Windows shows it: the installation folder,
// the Start-menu shortcut, the uninstall entry, the start-with-Windows value, the running copy with
// its tray icon, and the help file's contents through the system's CHM reader.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace dav::testing {

inline constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TarnbeckDavOdAveduze";
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValue[] = L"TarnbeckDavOdAveduze";
// The per-user COM registration the program writes at every start.
inline constexpr wchar_t kUserComClassKey[] =
    L"Software\\Classes\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}";
inline constexpr wchar_t kUserComProgIdKey[] = L"Software\\Classes\\DavOdAveduze.cPopUpIface";

// The setup from the build tree, in Windows form.
std::wstring SetupPath();
// Runs `commandLine`, pumping this thread's messages, and returns its exit code (nullopt when it
// could not start or did not end within the deadline).
std::optional<DWORD> RunToEnd(const std::wstring& commandLine, DWORD milliseconds = 120000);

std::wstring InstallFolder();     // %LOCALAPPDATA%\Programs\Dav Od Aveduze
// Program Files\Dav Od Aveduze: a folder only administrators can change, from which /RegServer
// registers the program for every user (COM under Wine reads only that registration).
std::wstring MachineInstallFolder();
std::wstring InstalledProgram();  // ...\DavOdAveduze.exe
std::wstring ShortcutPath();      // the user's Start menu\Programs\Dav Od Aveduze.lnk
std::wstring CommonShortcutPath();  // every user's Start menu\Programs\Dav Od Aveduze.lnk
// The program a shortcut starts; empty when it cannot be read.
std::wstring ShortcutTarget(const std::wstring& shortcut);
// Every file below `folder`, as paths relative to it, sorted.
std::vector<std::wstring> FilesBelow(const std::wstring& folder);
bool Exists(const std::wstring& path);

std::optional<std::wstring> ReadUserText(const std::wstring& key, const std::wstring& name);
std::optional<DWORD> ReadUserNumber(const std::wstring& key, const std::wstring& name);
bool UserKeyExists(const std::wstring& key);
// A number (REG_DWORD) below `root` in registry view `view`; nullopt when it is not there.
std::optional<DWORD> ReadNumber(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view);
bool KeyExists(HKEY root, const std::wstring& key, REGSAM view);
// Writes a text value (`name` empty: the default value), creating the key; false on failure.
bool WriteText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value, REGSAM view);
bool WriteNumber(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value, REGSAM view);
// The time `path` was last written; 0 when it cannot be read.
ULONGLONG LastWriteTime(const std::wstring& path);

// Processes whose program file is `path` (compared without regard to case).
std::vector<DWORD> ProcessesOf(const std::wstring& path);
// True when process `processId` has its icon in the notification area.
bool HasTrayIcon(DWORD processId);

// One file inside a compiled help file, read through the system's CHM reader; nullopt
// when the help file or the file inside cannot be read.
std::optional<std::string> ReadFromChm(const std::wstring& chm, const std::wstring& inside);

}  // namespace dav::testing
