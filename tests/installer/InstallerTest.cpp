// The setup and the uninstaller under Wine, each test in a Wine prefix of its own: a silent
// installation puts everything in place and starts the program with its tray icon; installing
// again over the running copy ends it through its own shutdown path and keeps the user's protected
// list and settings; a silent uninstallation leaves nothing of the program behind. Both modes (for
// all users, just for me) write only their own keys, and their uninstallers take exactly those away,
// leaving another installation's registration for every user as it was.
//
// Wine runs the setup with full rights and has no elevation prompt: what the installation for all
// users writes is tested here; that it asks for elevation stands in the script
// (RequestExecutionLevel).
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HelperClient.h"
#include "InstalledProgram.h"
#include "ProgramUnderTest.h"
#include "RegistrySnapshot.h"
#include "TestProcessStart.h"
#include "WaitUntil.h"
#include "settings/AppInfo.h"
#include "settings/RunningCopy.h"

namespace dav::testing {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";

class Installer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }

  static std::optional<DWORD> Setup(const std::wstring& switches) {
    return RunToEnd(L"\"" + SetupPath() + L"\" " + switches);
  }
  // Runs the installed program with a switch to its end.
  static std::optional<DWORD> Installed(const std::wstring& programSwitch) {
    return RunToEnd(L"\"" + InstalledProgram() + L"\" " + programSwitch, 60000);
  }

  // The one running installed copy, once its main window is loaded (its title is the last load
  // step) and its tray icon is in place; 0 when there is none within the deadline.
  static DWORD WaitForRunningCopy() {
    DWORD processId = 0;
    WaitUntil([&] {
      HWND window = FindTopLevelWindow(kTitle);
      if (!window) return false;
      GetWindowThreadProcessId(window, &processId);
      return HasTrayIcon(processId);
    }, 60s);
    return processId;
  }

  // The uninstaller runs on from a copy of itself in the temporary folder: its end shows as the
  // removal of the uninstaller file and of the uninstall entry.
  static bool WaitForUninstallation() {
    return WaitUntil([] {
      return !Exists(InstallFolder() + L"\\Uninstall.exe") && !UserKeyExists(kUninstallKey) &&
             ProcessesOf(InstalledProgram()).empty();
    }, 90s);
  }
};

// The browser helper's InprocServer32 below `root` in `view`, "<missing>" when there is none.
std::wstring ServerAt(HKEY root, const wchar_t* classesKey, REGSAM view) {
  return ReadRegistryText(
      root, std::wstring(classesKey) + L"\\CLSID\\{0E29C8D6-A299-409E-BC29-4A53CF631E1F}\\InprocServer32", nullptr,
      view);
}

// The browser helper's in-process server as COM reads it in one registry view: machine-wide where
// the setup could write it, else the user's; "<missing>" when neither holds it.
std::wstring HookServer(REGSAM view) {
  const std::wstring machine = ServerAt(HKEY_LOCAL_MACHINE, L"Software\\Classes", view);
  return machine != L"<missing>" ? machine : ServerAt(HKEY_CURRENT_USER, L"Software\\Classes", view);
}
std::wstring MachineHookServer(REGSAM view) { return ServerAt(HKEY_LOCAL_MACHINE, L"Software\\Classes", view); }
// The 32-bit helper's class for the user, where Windows keeps the user's 32-bit classes.
std::wstring UserHook32Server() {
  return ServerAt(HKEY_CURRENT_USER, L"Software\\Classes\\Wow6432Node", KEY_WOW64_64KEY);
}

TEST_F(Installer, SilentInstallPutsEverythingInPlaceAndStartsTheProgram) {
  ASSERT_EQ(Setup(L"/S"), 0u);
  const std::wstring folder = InstallFolder();
  const std::wstring program = InstalledProgram();
  EXPECT_TRUE(Exists(program));
  EXPECT_TRUE(Exists(folder + L"\\Uninstall.exe"));
  EXPECT_TRUE(Exists(folder + L"\\Files\\DavodAveduzeHelp.chm"));
  EXPECT_TRUE(Exists(folder + L"\\Files\\Pop.Wav"));
  // The browser helper, both builds, each registered in its own registry view.
  EXPECT_TRUE(Exists(folder + L"\\brwhook.dll"));
  EXPECT_TRUE(Exists(folder + L"\\brwhook32.dll"));
  // Both for this user alone: the folder is the user's own.
  EXPECT_EQ(HookServer(KEY_WOW64_64KEY), folder + L"\\brwhook.dll");
  EXPECT_EQ(UserHook32Server(), folder + L"\\brwhook32.dll");
  EXPECT_EQ(MachineHookServer(KEY_WOW64_64KEY), L"<missing>");
  EXPECT_EQ(MachineHookServer(KEY_WOW64_32KEY), L"<missing>");

  EXPECT_EQ(ShortcutTarget(ShortcutPath()), program);

  const std::wstring version(app::kVersionText);
  EXPECT_EQ(ReadUserText(kUninstallKey, L"DisplayName"), L"Dav Od Aveduze");
  EXPECT_EQ(ReadUserText(kUninstallKey, L"DisplayVersion"), version);
  EXPECT_EQ(ReadUserText(kUninstallKey, L"Publisher"), L"Tarnbeck");
  EXPECT_EQ(ReadUserText(kUninstallKey, L"DisplayIcon"), program + L",0");
  EXPECT_EQ(ReadUserText(kUninstallKey, L"InstallLocation"), folder);
  EXPECT_EQ(ReadUserText(kUninstallKey, L"UninstallString"), L"\"" + folder + L"\\Uninstall.exe\"");
  EXPECT_EQ(ReadUserText(kUninstallKey, L"QuietUninstallString"), L"\"" + folder + L"\\Uninstall.exe\" /S");
  EXPECT_GT(ReadUserNumber(kUninstallKey, L"EstimatedSize").value_or(0), 100u) << "kilobytes";

  EXPECT_EQ(ReadUserText(kRunKey, kRunValue), L"\"" + program + L"\" RunAtStartUp");

  const DWORD running = WaitForRunningCopy();
  ASSERT_NE(running, 0u) << "no running copy with a tray icon";
  EXPECT_EQ(ProcessesOf(program), std::vector<DWORD>{running});
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"True");
}

TEST_F(Installer, TheInstalledHelpFileIsACompiledHelpFileWhoseContentsListEveryPage) {
  ASSERT_EQ(Setup(L"/S /NORUN"), 0u);
  const std::wstring chm = InstallFolder() + L"\\Files\\DavodAveduzeHelp.chm";
  const auto contents = ReadFromChm(chm, L"toc.hhc");
  ASSERT_TRUE(contents.has_value()) << "the system's CHM reader cannot open the table of contents";
  const std::vector<std::string> pages = {"index.html",     "tray.html",    "tabs.html",
                                          "settings.html",  "dialogs.html", "protected.html",
                                          "hotkeys.html",   "troubleshooting.html"};
  for (const std::string& page : pages) {
    EXPECT_NE(contents->find("value=\"" + page + "\""), std::string::npos) << page << " missing from the contents";
    const auto text = ReadFromChm(chm, std::wstring(page.begin(), page.end()));
    ASSERT_TRUE(text.has_value()) << page;
    EXPECT_NE(text->find("<title>"), std::string::npos) << page;
  }
  EXPECT_NE(ReadFromChm(chm, L"troubleshooting.html")->find("probe!"), std::string::npos)
      << "the diagnostics keyword";
  EXPECT_TRUE(ProcessesOf(InstalledProgram()).empty()) << "/NORUN starts nothing";
}

TEST_F(Installer, InstallingOverTheRunningCopyEndsItCleanlyAndKeepsProtectedSitesAndSettings) {
  // In Program Files, so that the program may register itself for the machine (COM under Wine
  // reads only the machine-wide classes).
  const std::wstring folder = MachineInstallFolder();
  const std::wstring program = folder + L"\\DavOdAveduze.exe";
  ASSERT_EQ(Setup(L"/S /D=" + folder), 0u);
  const DWORD first = WaitForRunningCopy();
  ASSERT_NE(first, 0u);
  HANDLE firstProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, first);
  ASSERT_NE(firstProcess, nullptr);

  // A site protected through the program.
  ASSERT_EQ(RunToEnd(L"\"" + program + L"\" /RegServer", 60000), 0u);
  std::wstring site = L"http://www.kept-by-upgrade.example/offer.html";
  {
    HelperClient helper;
    ASSERT_EQ(helper.Connect(), S_OK);
    bool added = false;
    ASSERT_EQ(helper.AddToProtectedSites(site, added), S_OK);
    ASSERT_TRUE(added);
    helper.Disconnect();
  }
  WriteProgramSetting(L"optSoundIndex", L"1");

  ASSERT_EQ(Setup(L"/S /D=" + folder), 0u);
  EXPECT_EQ(WaitForSingleObject(firstProcess, 0), WAIT_OBJECT_0) << "the running copy was not ended first";
  DWORD exitCode = 1;
  GetExitCodeProcess(firstProcess, &exitCode);
  CloseHandle(firstProcess);
  EXPECT_EQ(exitCode, 0u) << "ended through its own shutdown, not killed";

  const DWORD second = WaitForRunningCopy();
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(ProcessesOf(program), std::vector<DWORD>{second}) << "one running copy";
  {
    HelperClient helper;
    ASSERT_EQ(helper.Connect(), S_OK);
    bool isProtected = false;
    EXPECT_EQ(helper.IsSiteProtected(L"kept-by-upgrade.example", isProtected), S_OK);
    EXPECT_TRUE(isProtected);
    helper.Disconnect();
  }
  EXPECT_EQ(ReadProgramSetting(L"optSoundIndex"), L"1");
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"True");
  EXPECT_EQ(RunToEnd(L"\"" + program + L"\" /UnregServer", 60000), 0u);
}

// An upgrade while a helper reconnects at every "Terminating": COM starts the program again while
// the setup replaces it. The setup ends the running copy, then takes the user's registration away,
// and ends a copy started meanwhile and writes the file again; it succeeds, and one copy runs
// afterwards.
TEST_F(Installer, AnUpgradeWhileAHelperKeepsReconnectingReplacesTheProgramAndLeavesOneCopy) {
  const std::wstring folder = MachineInstallFolder();
  const std::wstring program = folder + L"\\DavOdAveduze.exe";
  ASSERT_EQ(Setup(L"/S /D=" + folder), 0u);
  ASSERT_NE(WaitForRunningCopy(), 0u);
  ASSERT_EQ(RunToEnd(L"\"" + program + L"\" /RegServer", 60000), 0u);

  HANDLE connected = CreateSemaphoreW(nullptr, 0, 1000000, L"DavUpgradeHelper.connected");
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, L"DavUpgradeHelper.stop");
  std::wstring helperPath = std::wstring(L"Z:") + DAV_TEST_HELPER_EXE;
  std::replace(helperPath.begin(), helperPath.end(), L'/', L'\\');
  TestProcessStart start;
  start.commandLine = L"\"" + helperPath + L"\" reconnect DavUpgradeHelper";
  PROCESS_INFORMATION helper{};
  ASSERT_TRUE(StartTestProcess(start, helper));
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(connected, 0) == WAIT_OBJECT_0; }, 60s));

  EXPECT_EQ(Setup(L"/S /D=" + folder), 0u) << "the setup could not replace the program";
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(connected, 0) == WAIT_OBJECT_0; }, 60s))
      << "the helper did not reconnect";
  EXPECT_NE(WaitForRunningCopy(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program).size() == 1; }, 60s))
      << ProcessesOf(program).size() << " copies";

  SetEvent(stop);
  WaitForSingleObject(helper.hProcess, 30000);
  CloseHandle(helper.hThread);
  CloseHandle(helper.hProcess);
  CloseHandle(connected);
  CloseHandle(stop);
  EXPECT_EQ(RunToEnd(L"\"" + program + L"\" /UnregServer", 60000), 0u);
}

// An installation whose program file is gone (deleted by hand, or by a cleaner) or is no longer a
// program: the uninstaller cannot ask a running copy to end and does not try, and still removes
// everything, the user's COM registration included.
TEST_F(Installer, SilentUninstallWithoutAWorkingProgramFileStillRemovesEverything) {
  const std::string brokenContents[] = {"", "not a program"};
  for (const std::string& contents : brokenContents) {
    SCOPED_TRACE(contents.empty() ? "program file missing" : "program file not a program");
    ASSERT_EQ(Setup(L"/S"), 0u);
    ASSERT_NE(WaitForRunningCopy(), 0u);
    ASSERT_EQ(Installed(L"/Quit"), 0u);
    ASSERT_TRUE(UserKeyExists(kUserComClassKey));
    const std::wstring folder = InstallFolder();
    ASSERT_TRUE(DeleteFileW(InstalledProgram().c_str()));
    ASSERT_TRUE(DeleteFileW((folder + L"\\brwhook.dll").c_str())) << "nor can regsvr32 unregister the helper";
    if (!contents.empty()) {
      HANDLE file = CreateFileW(InstalledProgram().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
      CloseHandle(file);
    }

    ASSERT_EQ(RunToEnd(L"\"" + folder + L"\\Uninstall.exe\" /S /REMOVESETTINGS"), 0u);
    ASSERT_TRUE(WaitForUninstallation()) << "the uninstaller stopped";
    EXPECT_TRUE(WaitUntil([&] { return !Exists(folder); })) << "left: " << ::testing::PrintToString(FilesBelow(folder));
    EXPECT_FALSE(UserKeyExists(kUserComClassKey));
    EXPECT_FALSE(UserKeyExists(kUserComProgIdKey));
    EXPECT_FALSE(UserKeyExists(kUninstallKey));
    EXPECT_EQ(HookServer(KEY_WOW64_64KEY), L"<missing>");
    EXPECT_EQ(HookServer(KEY_WOW64_32KEY), L"<missing>");
    EXPECT_EQ(UserHook32Server(), L"<missing>");
  }
}

TEST_F(Installer, SilentUninstallLeavesNothingOfTheProgramBehind) {
  ASSERT_EQ(Setup(L"/S"), 0u);
  ASSERT_NE(WaitForRunningCopy(), 0u);
  ASSERT_TRUE(UserKeyExists(kUserComClassKey)) << "the program registers its COM class for the user at start";
  const std::wstring folder = InstallFolder();

  // Silent: the program ends, its files go, the settings and the protected list stay.
  ASSERT_EQ(RunToEnd(L"\"" + folder + L"\\Uninstall.exe\" /S"), 0u);
  ASSERT_TRUE(WaitForUninstallation());
  EXPECT_EQ(FilesBelow(folder), std::vector<std::wstring>{L"Files\\ProtectedTitles.txt"});
  EXPECT_FALSE(Exists(ShortcutPath()));
  EXPECT_EQ(ReadUserText(kRunKey, kRunValue), std::nullopt);
  EXPECT_FALSE(UserKeyExists(kUserComClassKey));
  EXPECT_FALSE(UserKeyExists(kUserComProgIdKey));
  EXPECT_FALSE(UserKeyExists(kUninstallKey));
  EXPECT_EQ(HookServer(KEY_WOW64_64KEY), L"<missing>");
  EXPECT_EQ(HookServer(KEY_WOW64_32KEY), L"<missing>");
  EXPECT_EQ(UserHook32Server(), L"<missing>");
  EXPECT_EQ(FindTopLevelWindow(kTitle), nullptr);
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"False") << "ended through its own shutdown";
  EXPECT_TRUE(UserKeyExists(kProgramSettingsKey));

  // Installed again, then removed with its settings.
  ASSERT_EQ(Setup(L"/S /NORUN"), 0u);
  ASSERT_EQ(RunToEnd(L"\"" + folder + L"\\Uninstall.exe\" /S /REMOVESETTINGS"), 0u);
  ASSERT_TRUE(WaitForUninstallation());
  EXPECT_TRUE(WaitUntil([&] { return !Exists(folder); })) << "left: " << ::testing::PrintToString(FilesBelow(folder));
  EXPECT_FALSE(UserKeyExists(kProgramSettingsKey));
}

// ---- The two modes ----------------------------------------------------------------------------

constexpr wchar_t kHookClassKey[] = L"Software\\Classes\\CLSID\\{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";
constexpr wchar_t kHookProgIdKey[] = L"Software\\Classes\\BrowserHookLib.BrowserHook";
constexpr wchar_t kHookUser32ClassKey[] =
    L"Software\\Classes\\Wow6432Node\\CLSID\\{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";
constexpr wchar_t kHelperListEntry[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\"
    L"{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";
constexpr wchar_t kServerClassKey[] = L"Software\\Classes\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}";

// Everything below Software, of the machine (the 32-bit view lies below its Wow6432Node keys) and of
// the user; the start-with-Windows value, in a key that other programs share, is left out (the
// tests read it themselves), and so is Wine's own key.
RegistrySnapshot SoftwareSnapshot(bool withUser = true) {
  std::vector<RegistryRoot> roots = {{HKEY_LOCAL_MACHINE, L"HKLM", L"Software", KEY_WOW64_64KEY}};
  if (withUser) roots.push_back({HKEY_CURRENT_USER, L"HKCU", L"Software", KEY_WOW64_64KEY});
  RegistrySnapshot snapshot = TakeRegistrySnapshot(roots);
  const auto run = snapshot.find(L"HKCU\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN");
  if (run != snapshot.end()) run->second.erase(L"TARNBECKDAVODAVEDUZE");
  // Wine's own bookkeeping (the desktop menu entries it makes for Start-menu shortcuts) is no key
  // of Windows.
  std::erase_if(snapshot, [](const auto& entry) { return entry.first.starts_with(L"HKCU\\WINE\\"); });
  return snapshot;
}

// What the setup writes below Software (upper case, from a backslash): the helper's class and
// ProgID, the browser's helper list (which a fresh prefix does not have), the program's COM server
// (with its AppID) and its uninstall entry.
const std::vector<std::wstring> kSetupKeys = {
    L"\\CLSID\\{0E29C8D6-A299-409E-BC29-4A53CF631E1F}",    L"\\BROWSERHOOKLIB.BROWSERHOOK",
    L"\\EXPLORER\\BROWSER HELPER OBJECTS",                L"\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}",
    L"\\DAVODAVEDUZE.CPOPUPIFACE",                        L"\\INTERFACE\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}",
    L"\\INTERFACE\\{882EB316-ADCE-4A62-8239-B590D0A4F89B}", L"\\INTERFACE\\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}",
    L"\\TYPELIB\\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}",   L"\\UNINSTALL\\TARNBECKDAVODAVEDUZE",
    L"\\APPID\\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}",     L"\\APPID\\DAVODAVEDUZE.EXE"};

// `after` without the keys that a registration for the user creates on its way in a fresh profile
// (no values, and nothing with values below them), where a Windows profile has them from the start
// (Software\Classes\CLSID, ...) and no uninstaller takes them away.
RegistrySnapshot WithoutNewBareKeys(const RegistrySnapshot& before, RegistrySnapshot after) {
  const auto bare = [&](const RegistrySnapshot::const_iterator& key) {
    if (before.count(key->first) || !key->second.empty()) return false;
    for (auto below = after.lower_bound(key->first + L"\\");
         below != after.end() && below->first.starts_with(key->first + L"\\"); ++below) {
      if (before.count(below->first) || !below->second.empty()) return false;
    }
    return true;
  };
  for (auto key = after.begin(); key != after.end();) key = bare(key) ? after.erase(key) : std::next(key);
  return after;
}

struct Mode {
  const char* name;
  const wchar_t* switchText;
  bool allUsers;
  std::wstring Folder() const { return allUsers ? MachineInstallFolder() : InstallFolder(); }
  std::wstring Program() const { return Folder() + L"\\DavOdAveduze.exe"; }
  HKEY EntryRoot() const { return allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
  std::wstring Shortcut() const { return allUsers ? CommonShortcutPath() : ShortcutPath(); }
};
const Mode kModes[] = {{"for all users", L"/AllUsers", true}, {"just for me", L"/CurrentUser", false}};

// One text value the setup wrote, where it wrote it.
struct Written {
  HKEY root;
  std::wstring key;
  const wchar_t* name;  // null: the key's default value
  REGSAM view;
  std::wstring value;  // "<missing>": not there
};

std::vector<Written> ExpectedClasses(const Mode& mode) {
  const std::wstring folder = mode.Folder();
  const std::wstring progId = L"BrowserHookLib.BrowserHook";
  const std::wstring clsid = L"{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";
  const std::wstring inproc = std::wstring(kHookClassKey) + L"\\InprocServer32";
  const std::wstring user32Inproc = std::wstring(kHookUser32ClassKey) + L"\\InprocServer32";
  const std::wstring server = std::wstring(kServerClassKey) + L"\\LocalServer32";
  const std::wstring missing = L"<missing>";
  if (mode.allUsers) {
    return {
        {HKEY_LOCAL_MACHINE, kHookClassKey, nullptr, KEY_WOW64_64KEY, progId},
        {HKEY_LOCAL_MACHINE, inproc, nullptr, KEY_WOW64_64KEY, folder + L"\\brwhook.dll"},
        {HKEY_LOCAL_MACHINE, inproc, L"ThreadingModel", KEY_WOW64_64KEY, L"Apartment"},
        {HKEY_LOCAL_MACHINE, std::wstring(kHookClassKey) + L"\\ProgID", nullptr, KEY_WOW64_64KEY, progId},
        {HKEY_LOCAL_MACHINE, std::wstring(kHookProgIdKey) + L"\\Clsid", nullptr, KEY_WOW64_64KEY, clsid},
        {HKEY_LOCAL_MACHINE, kHookClassKey, nullptr, KEY_WOW64_32KEY, progId},
        {HKEY_LOCAL_MACHINE, inproc, nullptr, KEY_WOW64_32KEY, folder + L"\\brwhook32.dll"},
        {HKEY_LOCAL_MACHINE, inproc, L"ThreadingModel", KEY_WOW64_32KEY, L"Apartment"},
        {HKEY_LOCAL_MACHINE, std::wstring(kHookClassKey) + L"\\ProgID", nullptr, KEY_WOW64_32KEY, progId},
        {HKEY_LOCAL_MACHINE, std::wstring(kHookProgIdKey) + L"\\Clsid", nullptr, KEY_WOW64_32KEY, clsid},
        // The 32-bit view is a place of its own, where a 32-bit browser tab reads it.
        {HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\Classes\\CLSID\\" + clsid + L"\\InprocServer32", nullptr,
         KEY_WOW64_64KEY, folder + L"\\brwhook32.dll"},
        // The program's COM server for every user, in both views.
        {HKEY_LOCAL_MACHINE, server, nullptr, KEY_WOW64_64KEY, L"\"" + mode.Program() + L"\""},
        {HKEY_LOCAL_MACHINE, server, nullptr, KEY_WOW64_32KEY, L"\"" + mode.Program() + L"\""},
        // Nothing for the user alone, which would shadow the machine's classes.
        {HKEY_CURRENT_USER, inproc, nullptr, KEY_WOW64_64KEY, missing},
        {HKEY_CURRENT_USER, user32Inproc, nullptr, KEY_WOW64_64KEY, missing},
    };
  }
  return {
      {HKEY_CURRENT_USER, inproc, nullptr, KEY_WOW64_64KEY, folder + L"\\brwhook.dll"},
      {HKEY_CURRENT_USER, inproc, L"ThreadingModel", KEY_WOW64_64KEY, L"Apartment"},
      {HKEY_CURRENT_USER, user32Inproc, nullptr, KEY_WOW64_64KEY, folder + L"\\brwhook32.dll"},
      {HKEY_CURRENT_USER, user32Inproc, L"ThreadingModel", KEY_WOW64_64KEY, L"Apartment"},
      {HKEY_CURRENT_USER, std::wstring(kHookProgIdKey) + L"\\Clsid", nullptr, KEY_WOW64_64KEY, clsid},
      {HKEY_LOCAL_MACHINE, inproc, nullptr, KEY_WOW64_64KEY, missing},
      {HKEY_LOCAL_MACHINE, inproc, nullptr, KEY_WOW64_32KEY, missing},
      {HKEY_LOCAL_MACHINE, server, nullptr, KEY_WOW64_64KEY, missing},
  };
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The level of rights that Windows starts `program` with, as its manifest asks ("asInvoker",
// "highestAvailable": an administrator is asked to elevate, "requireAdministrator"); empty when
// there is no such request.
std::string RequestedExecutionLevel(const std::wstring& program) {
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "";
  std::string manifest;
  if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
    if (HGLOBAL loaded = LoadResource(module, resource)) {
      manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
    }
  }
  FreeLibrary(module);
  const auto request = manifest.find("requestedExecutionLevel");
  const auto level = manifest.find("level=\"", request);
  if (request == std::string::npos || level == std::string::npos) return "";
  const auto start = level + 7;
  return manifest.substr(start, manifest.find('"', start) - start);
}

std::string ReadWholeFile(const std::wstring& path) {
  std::string contents;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) contents.append(buffer, read);
  CloseHandle(file);
  return contents;
}

// Runs the uninstaller of `mode`'s installation silently, removing the settings too, and waits
// until it has removed the folder.
void Uninstall(const Mode& mode) {
  const std::wstring folder = mode.Folder();
  ASSERT_EQ(RunToEnd(L"\"" + folder + L"\\Uninstall.exe\" /S /REMOVESETTINGS"), 0u);
  ASSERT_TRUE(WaitUntil([&] { return !Exists(folder); }, 90s))
      << "left: " << ::testing::PrintToString(FilesBelow(folder));
}

TEST_F(Installer, EachModeWritesOnlyItsOwnKeysAndItsUninstallerTakesAllOfThemAway) {
  // Wine elevates nothing: that Windows asks an administrator to elevate the setup (and its
  // uninstaller) for the installation for all users stands in their manifests.
  EXPECT_EQ(RequestedExecutionLevel(SetupPath()), "highestAvailable");
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    const std::wstring folder = mode.Folder();
    const std::wstring program = mode.Program();
    const RegistrySnapshot before = SoftwareSnapshot();
    ASSERT_GT(before.size(), 1000u);  // the registry was read

    ASSERT_EQ(Setup(L"/S " + std::wstring(mode.switchText) + L" /NORUN"), 0u);
    const RegistrySnapshot others = WithoutNewBareKeys(before, FilteredSnapshot(SoftwareSnapshot(), kSetupKeys, false));
    EXPECT_TRUE(others == FilteredSnapshot(before, kSetupKeys, false))
        << SnapshotDifferences(FilteredSnapshot(before, kSetupKeys, false), others);
    for (const wchar_t* file : {L"\\DavOdAveduze.exe", L"\\brwhook.dll", L"\\brwhook32.dll", L"\\Uninstall.exe",
                                L"\\Files\\DavodAveduzeHelp.chm", L"\\Files\\Pop.Wav"}) {
      EXPECT_TRUE(Exists(folder + file)) << Narrow(file);
    }
    for (const Written& value : ExpectedClasses(mode)) {
      EXPECT_EQ(ReadRegistryText(value.root, value.key, value.name, value.view), value.value)
          << (value.root == HKEY_LOCAL_MACHINE ? "HKLM " : "HKCU ")
          << (value.view == KEY_WOW64_32KEY ? "32-bit view: " : "64-bit view: ") << Narrow(value.key);
    }
    // Internet Explorer's helper list, both views, for the installation for all users alone;
    // Windows Explorer loads no helper whose entry says NoExplorer.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      EXPECT_EQ(ReadNumber(HKEY_LOCAL_MACHINE, kHelperListEntry, L"NoExplorer", view),
                mode.allUsers ? std::optional<DWORD>(1) : std::nullopt)
          << (view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view");
    }
    const HKEY otherRoot = mode.allUsers ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    EXPECT_EQ(ReadRegistryText(mode.EntryRoot(), kUninstallKey, L"InstallLocation", KEY_WOW64_64KEY), folder);
    EXPECT_EQ(ReadRegistryText(mode.EntryRoot(), kUninstallKey, L"QuietUninstallString", KEY_WOW64_64KEY),
              L"\"" + folder + L"\\Uninstall.exe\" /S");
    EXPECT_FALSE(KeyExists(otherRoot, kUninstallKey, KEY_WOW64_64KEY));
    EXPECT_EQ(ShortcutTarget(mode.Shortcut()), program);
    EXPECT_FALSE(Exists(mode.allUsers ? ShortcutPath() : CommonShortcutPath()));
    EXPECT_EQ(ReadUserText(kRunKey, kRunValue), L"\"" + program + L"\" RunAtStartUp");
    EXPECT_EQ(RequestedExecutionLevel(folder + L"\\Uninstall.exe"), "highestAvailable");

    Uninstall(mode);
    const RegistrySnapshot removed = WithoutNewBareKeys(before, SoftwareSnapshot());
    EXPECT_TRUE(removed == before) << SnapshotDifferences(before, removed);
    EXPECT_EQ(ReadUserText(kRunKey, kRunValue), std::nullopt);
    EXPECT_FALSE(Exists(mode.Shortcut()));
  }
}

// Another installation registered for every user after this one (its program through /RegServer,
// its helper as its setup writes it): this installation's uninstaller leaves all of that as it was,
// in either mode.
TEST_F(Installer, UninstallingLeavesAnotherInstallationsRegistrationForEveryUserAsItWas) {
  const std::wstring other = MachineInstallFolder() + L" Other";
  const std::wstring otherProgram = other + L"\\DavOdAveduze.exe";
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ASSERT_EQ(Setup(L"/S " + std::wstring(mode.switchText) + L" /NORUN"), 0u);
    CreateDirectoryW(other.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(mode.Program().c_str(), otherProgram.c_str(), FALSE));
    ASSERT_EQ(RunToEnd(L"\"" + otherProgram + L"\" /RegServer", 60000), 0u);
    const std::pair<REGSAM, const wchar_t*> helpers[] = {{KEY_WOW64_64KEY, L"\\brwhook.dll"},
                                                         {KEY_WOW64_32KEY, L"\\brwhook32.dll"}};
    for (const auto& [view, file] : helpers) {
      ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, kHookClassKey, L"", L"BrowserHookLib.BrowserHook", view));
      ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, std::wstring(kHookClassKey) + L"\\InprocServer32", L"", other + file,
                            view));
      ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, std::wstring(kHookClassKey) + L"\\InprocServer32", L"ThreadingModel",
                            L"Apartment", view));
      ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, std::wstring(kHookProgIdKey) + L"\\Clsid", L"",
                            L"{0E29C8D6-A299-409E-BC29-4A53CF631E1F}", view));
      ASSERT_TRUE(WriteNumber(HKEY_LOCAL_MACHINE, kHelperListEntry, L"NoExplorer", 1, view));
    }
    const std::vector<std::wstring> uninstallEntry = {L"\\UNINSTALL\\TARNBECKDAVODAVEDUZE"};
    const RegistrySnapshot planted = FilteredSnapshot(SoftwareSnapshot(false), uninstallEntry, false);

    Uninstall(mode);
    const RegistrySnapshot after = FilteredSnapshot(SoftwareSnapshot(false), uninstallEntry, false);
    EXPECT_TRUE(after == planted) << SnapshotDifferences(planted, after);
    EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, std::wstring(kServerClassKey) + L"\\LocalServer32", nullptr,
                               KEY_WOW64_64KEY),
              L"\"" + otherProgram + L"\"");

    // The other installation goes too, for the next mode.
    EXPECT_EQ(RunToEnd(L"\"" + otherProgram + L"\" /UnregServer", 60000), 0u);
    for (const auto& [view, file] : helpers) {
      for (const wchar_t* key : {kHookClassKey, kHookProgIdKey, kHelperListEntry}) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS | view, &opened) == ERROR_SUCCESS) {
          RegDeleteTreeW(opened, nullptr);
          RegCloseKey(opened);
        }
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, view, 0);
      }
    }
    DeleteFileW(otherProgram.c_str());
    RemoveDirectoryW(other.c_str());
  }
}

TEST_F(Installer, AnInstallationForAllUsersReplacesTheUsersOwnAndIsNotShadowedByANewOne) {
  const Mode& allUsers = kModes[0];
  ASSERT_EQ(Setup(L"/S /CurrentUser /NORUN"), 0u);
  WriteProgramSetting(L"optSoundIndex", L"1");
  const std::string protectedList = "kept-by-the-move.example\r\n";
  {
    HANDLE file = CreateFileW((InstallFolder() + L"\\Files\\ProtectedTitles.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, protectedList.data(), static_cast<DWORD>(protectedList.size()), &written, nullptr);
    CloseHandle(file);
  }

  // For all users over the user's own installation: that one is uninstalled, its settings stay and
  // its protected list moves along.
  ASSERT_EQ(Setup(L"/S /AllUsers /NORUN"), 0u);
  EXPECT_TRUE(WaitUntil([] { return !Exists(InstallFolder()); }))
      << "left: " << ::testing::PrintToString(FilesBelow(InstallFolder()));
  EXPECT_FALSE(UserKeyExists(kUninstallKey));
  EXPECT_FALSE(Exists(ShortcutPath()));
  EXPECT_EQ(ServerAt(HKEY_CURRENT_USER, L"Software\\Classes", KEY_WOW64_64KEY), L"<missing>");
  EXPECT_EQ(UserHook32Server(), L"<missing>");
  EXPECT_EQ(MachineHookServer(KEY_WOW64_64KEY), allUsers.Folder() + L"\\brwhook.dll");
  EXPECT_EQ(MachineHookServer(KEY_WOW64_32KEY), allUsers.Folder() + L"\\brwhook32.dll");
  EXPECT_EQ(ReadUserText(kRunKey, kRunValue), L"\"" + allUsers.Program() + L"\" RunAtStartUp");
  EXPECT_EQ(ReadProgramSetting(L"optSoundIndex"), L"1");
  EXPECT_EQ(ReadWholeFile(allUsers.Folder() + L"\\Files\\ProtectedTitles.txt"), protectedList);

  // Just for me over it would shadow the machine's classes for this user: refused, nothing changes.
  const RegistrySnapshot before = SoftwareSnapshot();
  EXPECT_EQ(Setup(L"/S /CurrentUser /NORUN"), 2u);
  EXPECT_TRUE(SoftwareSnapshot() == before) << SnapshotDifferences(before, SoftwareSnapshot());
  EXPECT_FALSE(Exists(InstallFolder()));

  // Without a switch the setup updates the installation there is, in its mode, in place.
  ASSERT_EQ(Setup(L"/S /NORUN"), 0u);
  EXPECT_TRUE(SoftwareSnapshot() == before) << SnapshotDifferences(before, SoftwareSnapshot());
  EXPECT_FALSE(Exists(InstallFolder()));
  Uninstall(allUsers);
}

// Plays a running copy that does not end when asked: it holds the running copy's marker and has
// its quit window, which lets the request go by.
class CopyThatDoesNotEnd {
 public:
  CopyThatDoesNotEnd() {
    marker_ = CreateMutexW(nullptr, TRUE, app::kRunningCopyMarker);
    ownMarker_ = marker_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = app::kRunningCopyWindowClass;
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, app::kRunningCopyWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  ~CopyThatDoesNotEnd() {
    if (window_) DestroyWindow(window_);
    UnregisterClassW(app::kRunningCopyWindowClass, GetModuleHandleW(nullptr));
    if (marker_) {
      ReleaseMutex(marker_);
      CloseHandle(marker_);
    }
  }
  bool Playing() const { return ownMarker_ && window_ != nullptr; }

 private:
  HANDLE marker_ = nullptr;
  bool ownMarker_ = false;
  HWND window_ = nullptr;
};

// The setup asks the running copy to end before it touches anything; when the copy does not end and
// the setup is cancelled (silently: at once), the copy keeps its files and its COM registration, the
// user's and the machine's.
TEST_F(Installer, ASetupCancelledBecauseTheRunningCopyDoesNotEndLeavesItsRegistrationAsItWas) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ASSERT_EQ(Setup(L"/S " + std::wstring(mode.switchText)), 0u);
    ASSERT_NE(WaitForRunningCopy(), 0u);
    ASSERT_TRUE(UserKeyExists(kUserComClassKey)) << "the program registers its COM class for the user at start";
    ASSERT_EQ(RunToEnd(L"\"" + mode.Program() + L"\" /Quit", 60000), 0u);
    {
      CopyThatDoesNotEnd copy;
      ASSERT_TRUE(copy.Playing());
      const RegistrySnapshot before = SoftwareSnapshot();
      const ULONGLONG written = LastWriteTime(mode.Program());
      EXPECT_EQ(Setup(L"/S " + std::wstring(mode.switchText)), 2u) << "the setup went on";
      const RegistrySnapshot after = SoftwareSnapshot();
      EXPECT_TRUE(after == before) << SnapshotDifferences(before, after);
      EXPECT_TRUE(UserKeyExists(kUserComClassKey));
      EXPECT_EQ(LastWriteTime(mode.Program()), written);
    }
    Uninstall(mode);
  }
}

}  // namespace
}  // namespace dav::testing
