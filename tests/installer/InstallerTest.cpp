// The setup and the uninstaller under Wine, each test in a Wine prefix of its own: a silent
// installation puts everything in place and starts the program with its tray icon; installing
// again over the running copy ends it through its own shutdown path and keeps the user's protected
// list and settings; a silent uninstallation leaves nothing of the program behind.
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
#include "WaitUntil.h"
#include "settings/AppInfo.h"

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
// the setup replaces it. The setup takes the user's registration away first, and ends a copy started
// meanwhile and writes the file again; it succeeds, and one copy runs afterwards.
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
  std::wstring commandLine = L"\"" + helperPath + L"\" reconnect DavUpgradeHelper";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION helper{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &helper));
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

}  // namespace
}  // namespace dav::testing
