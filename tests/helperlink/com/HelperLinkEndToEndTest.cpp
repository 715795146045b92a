// The program itself under Wine with helpers connected through COM: keys, the Blocking switch and
// its events, protecting a site, showing the window, unregistering, QuitProgram delivering
// Terminating, and a helper's creation starting the program when it is not running.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HelperClient.h"
#include "ProgramUnderTest.h"
#include "TestProcessStart.h"
#include "WaitUntil.h"
#include "helperlink/com/ServerSecurity.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";

// The machine-wide registration that COM under Wine reads; the program writes (or removes) it and
// ends without starting.
void RunProgramSwitch(const wchar_t* programSwitch) {
  ProgramUnderTest registration;
  ASSERT_TRUE(registration.Start(programSwitch));
  ASSERT_TRUE(registration.WaitForExit(30000));
  ASSERT_EQ(registration.ExitCode(), 0u);
  EXPECT_EQ(FindTopLevelWindow(kTitle, registration.ProcessId()), nullptr);
}

bool MachineKnowsTheClass() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LocalServer32",
                    0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

HWND FindProgramWindow() { return FindTopLevelWindow(kTitle); }

// The program's protected list file, set aside for a test and put back afterwards.
class SetAsideListFile {
 public:
  SetAsideListFile() {
    const std::wstring exe = ProgramUnderTest::ExecutablePath();
    path_ = exe.substr(0, exe.find_last_of(L'\\')) + L"\\Files\\ProtectedTitles.txt";
    saved_ = path_ + L".saved-by-helper-link-test";
    had_ = MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }
  ~SetAsideListFile() {
    DeleteFileW(path_.c_str());
    if (had_) MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }

 private:
  std::wstring path_;
  std::wstring saved_;
  bool had_ = false;
};

// A helper in a process of its own (dav_test_helper MODE NAME), as helpers in separate browser
// windows are; ended at the end of the test if it is still running.
class HelperProcess {
 public:
  HelperProcess(const std::wstring& mode, const std::wstring& name) : name_(name) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, (name + L".ready").c_str());
    terminating_ = CreateEventW(nullptr, TRUE, FALSE, (name + L".terminating").c_str());
    release_ = CreateEventW(nullptr, TRUE, FALSE, (name + L".release").c_str());
    blocking_ = CreateSemaphoreW(nullptr, 0, 1000000, (name + L".blocking").c_str());
    std::wstring helperPath = std::wstring(L"Z:") + DAV_TEST_HELPER_EXE;
    std::replace(helperPath.begin(), helperPath.end(), L'/', L'\\');
    TestProcessStart start;
    start.commandLine = L"\"" + helperPath + L"\" " + mode + L" " + name;
    started_ = StartTestProcess(start, process_);
  }
  ~HelperProcess() {
    SetEvent(release_);
    if (started_) {
      if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
    for (HANDLE handle : {ready_, terminating_, release_, blocking_}) CloseHandle(handle);
  }

  // Connected to the program, its event sink advised.
  bool WaitUntilReady() {
    return started_ && WaitUntil([&] { return WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0; });
  }
  // Its event handler returns (and later ones do not wait).
  void Release() { SetEvent(release_); }
  bool HeardTerminating() const { return WaitForSingleObject(terminating_, 0) == WAIT_OBJECT_0; }
  // One BlockingStatusChanged heard (and counted off).
  bool TakeBlockingEvent() { return WaitForSingleObject(blocking_, 0) == WAIT_OBJECT_0; }
  // The process ends as a browser that crashed does: no UnRegisterMe, no release.
  bool Kill() {
    return started_ && TerminateProcess(process_.hProcess, 99) &&
           WaitForSingleObject(process_.hProcess, 10000) == WAIT_OBJECT_0;
  }

 private:
  std::wstring name_;
  HANDLE ready_ = nullptr;
  HANDLE terminating_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE blocking_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

class HelperLinkEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    RemoveProgramSettings();
    RunProgramSwitch(L"/RegServer");
    ASSERT_TRUE(MachineKnowsTheClass());
  }
  void TearDown() override {
    helpers_.clear();
    EndProgram();
    program_.Kill();
    EndProgramStartedByCom();
    RunProgramSwitch(L"/UnregServer");
    EXPECT_FALSE(MachineKnowsTheClass());
    RemoveProgramSettings();
    OleUninitialize();
  }

  void StartProgram() {
    ASSERT_TRUE(program_.Start());
    ASSERT_TRUE(WaitUntil([&] { return FindTopLevelWindow(kTitle, program_.ProcessId()) != nullptr; }));
  }

  HelperClient& Connect() {
    helpers_.push_back(std::make_unique<HelperClient>());
    EXPECT_EQ(helpers_.back()->Connect(), S_OK);
    return *helpers_.back();
  }

  // The program's own end (UnloadAll withdraws its class object), so that the next test's helpers
  // do not reach a dead server's registration.
  void EndProgram() {
    if (!FindProgramWindow()) return;
    HelperClient quitter;
    if (SUCCEEDED(quitter.Connect())) quitter.QuitProgram();
    WaitUntil([] { return FindProgramWindow() == nullptr; }, std::chrono::seconds(10));
  }

  // A program that COM started belongs to no ProgramUnderTest: end it by its window's process.
  static void EndProgramStartedByCom() {
    HWND window = FindProgramWindow();
    if (!window) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (!process) return;
    TerminateProcess(process, 99);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }

  SetAsideListFile listFile_;
  ProgramUnderTest program_;
  std::vector<std::unique_ptr<HelperClient>> helpers_;
};

TEST_F(HelperLinkEndToEnd, TwoHelpersGetK1AndK2AndABlockingPutReachesBoth) {
  StartProgram();
  HelperClient& first = Connect();
  HelperClient& second = Connect();
  EXPECT_EQ(first.Id(), L"k1");
  EXPECT_EQ(second.Id(), L"k2");
  EXPECT_EQ(first.SetOwner(L"IE 1"), S_OK);
  EXPECT_EQ(first.Owner(), L"IE 1");

  bool on = false;
  ASSERT_EQ(first.Blocking(on), S_OK);
  EXPECT_TRUE(on);

  ASSERT_EQ(first.SetBlocking(false), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return first.Events().blockingChanged == 1 && second.Events().blockingChanged == 1; }));
  EXPECT_EQ(ReadProgramSetting(L"BlockingArmed"), L"False");
  ASSERT_EQ(second.Blocking(on), S_OK);
  EXPECT_FALSE(on);

  // The current value again: nothing is sent. A later change proves the events are still flowing.
  ASSERT_EQ(second.SetBlocking(false), S_OK);
  ASSERT_EQ(second.SetBlocking(true), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return first.Events().blockingChanged == 2 && second.Events().blockingChanged == 2; }));
  EXPECT_EQ(first.Events().blockingChanged, 2);
}

// The tray icon's window of the program: right button up on the icon opens its menu.
HWND TrayIconWindow(DWORD processId) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"DavOdAveduzeActiveIcon", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

// What the program's per-user registration at start holds as the AppID's AccessPermission.
std::vector<BYTE> UserAccessPermission() {
  std::vector<BYTE> data(4096);
  DWORD size = static_cast<DWORD>(data.size());
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\AppID\\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}",
                   L"AccessPermission", RRF_RT_REG_BINARY, nullptr, data.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  data.resize(size);
  return data;
}

// Every start registers the server for the user, its AppID with the descriptor the program gives
// CoInitializeSecurity (low label included); helpers are served as before (under Wine every process
// runs at high integrity, so a helper has full rights).
TEST_F(HelperLinkEndToEnd, EveryStartRegistersTheServersAccessPermissionForTheUserAndServesHelpers) {
  RunProgramSwitch(L"/UnregServer");
  RunProgramSwitch(L"/RegServer");
  ASSERT_TRUE(UserAccessPermission().empty()) << "/UnregServer removed the user's registration";
  StartProgram();
  EXPECT_EQ(UserAccessPermission(), ServerAccessDescriptor());
  HelperClient& helper = Connect();
  EXPECT_EQ(helper.Id(), L"k1");
  ASSERT_EQ(helper.SetBlocking(false), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return helper.Events().blockingChanged == 1; }));
}

TEST_F(HelperLinkEndToEnd, ATrayToggleSendsTwoEventsToEveryHelper) {
  StartProgram();
  HelperClient& first = Connect();
  HelperClient& second = Connect();
  HWND icon = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (icon = TrayIconWindow(program_.ProcessId())) != nullptr; }));

  // The tray menu, driven with the keyboard: its first item is "Block Pop Ups".
  PostMessageW(icon, 512, 1, WM_RBUTTONUP);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu);
  }));
  PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);

  EXPECT_TRUE(WaitUntil([&] { return first.Events().blockingChanged == 2 && second.Events().blockingChanged == 2; }));
  bool on = true;
  ASSERT_EQ(first.Blocking(on), S_OK);
  EXPECT_FALSE(on);
  EXPECT_EQ(ReadProgramSetting(L"BlockingArmed"), L"False");
}

TEST_F(HelperLinkEndToEnd, AddToProtectedSitesGivesBackTheSiteNameAndRefusesItsSecondAdd) {
  StartProgram();
  HelperClient& helper = Connect();
  std::wstring url = L"http://shop.example.com/x";
  bool added = false;
  ASSERT_EQ(helper.AddToProtectedSites(url, added), S_OK);
  EXPECT_TRUE(added);
  EXPECT_EQ(url, L"example");

  url = L"example.com";
  ASSERT_EQ(helper.AddToProtectedSites(url, added), S_OK);
  EXPECT_FALSE(added);
  EXPECT_EQ(url, L"example");

  bool isProtected = false;
  ASSERT_EQ(helper.IsSiteProtected(L"http://www.example.com/offer.html", isProtected), S_OK);
  EXPECT_TRUE(isProtected);
  ASSERT_EQ(helper.IsSiteProtected(L"http://www.elsewhere.org/", isProtected), S_OK);
  EXPECT_FALSE(isProtected);
}

TEST_F(HelperLinkEndToEnd, ShowInterfaceShowsTheMainWindowAndUnRegisterMeEndsTheEvents) {
  StartProgram();
  HelperClient& first = Connect();
  HelperClient& second = Connect();
  HWND window = FindTopLevelWindow(kTitle, program_.ProcessId());
  ASSERT_FALSE(IsWindowVisible(window));
  bool shown = false;
  ASSERT_EQ(first.ShowInterface(0, shown), S_OK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(IsWindowVisible(window));

  bool done = false;
  ASSERT_EQ(first.UnRegisterMe(done), S_OK);
  EXPECT_TRUE(done);
  ASSERT_EQ(second.SetBlocking(false), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return second.Events().blockingChanged == 1; }));
  EXPECT_EQ(first.Events().blockingChanged, 0);

  // The internal browser, navigated as a helper lets Internet Explorer open a pop-up into it.
  Microsoft::WRL::ComPtr<IWebBrowser2> browser;
  ASSERT_EQ(second.InternalBrowser(browser), S_OK);
  ASSERT_NE(browser, nullptr);
  BSTR address = SysAllocString(L"http://www.elsewhere.org/popup.html");
  VARIANT none;
  VariantInit(&none);
  EXPECT_EQ(browser->Navigate(address, &none, &none, &none, &none), S_OK);
  SysFreeString(address);
}

TEST_F(HelperLinkEndToEnd, QuitProgramDeliversTerminatingToTheOtherHelpersBeforeTheProgramEnds) {
  StartProgram();
  // The other helper lives in a process of its own, as helpers in separate browser windows do.
  PROCESS_INFORMATION listenerProcess{};
  std::wstring helperPath = std::wstring(L"Z:") + DAV_TEST_HELPER_EXE;
  std::replace(helperPath.begin(), helperPath.end(), L'/', L'\\');
  TestProcessStart start;
  start.commandLine = L"\"" + helperPath + L"\" listen DavE2EListener";
  ASSERT_TRUE(StartTestProcess(start, listenerProcess));
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, L"DavE2EListener.ready");
  HANDLE terminating = CreateEventW(nullptr, TRUE, FALSE, L"DavE2EListener.terminating");
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0; }));

  HelperClient& quitter = Connect();
  // The caller hears Terminating during its call, gets its (Empty) result, and the program ends
  // right after.
  EXPECT_EQ(quitter.QuitProgram(), S_OK);
  EXPECT_EQ(quitter.Events().terminating, 1);
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(terminating, 0) == WAIT_OBJECT_0; }));
  EXPECT_TRUE(program_.WaitForExit(30000));
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"True");

  WaitForSingleObject(listenerProcess.hProcess, 30000);
  CloseHandle(listenerProcess.hThread);
  CloseHandle(listenerProcess.hProcess);
  CloseHandle(ready);
  CloseHandle(terminating);
}

TEST_F(HelperLinkEndToEnd, AHelperThatReconnectsOnTerminatingDoesNotReachTheEndingProgram) {
  StartProgram();
  HelperClient& quitter = Connect();
  // Without the machine's registration a new object can come only from a running program's class
  // object: the ending program must have withdrawn its own before it announced its end.
  RunProgramSwitch(L"/UnregServer");
  HRESULT reconnected = E_PENDING;
  quitter.Events().onEvent = [&](DISPID event) {
    if (event != 1) return;
    Microsoft::WRL::ComPtr<_cPopUpIface> again;
    reconnected = CoCreateInstance(CLSID_cPopUpIface, nullptr, CLSCTX_LOCAL_SERVER, IID__cPopUpIface,
                                   reinterpret_cast<void**>(again.GetAddressOf()));
  };
  EXPECT_EQ(quitter.QuitProgram(), S_OK);
  EXPECT_EQ(quitter.Events().terminating, 1);
  // No class object and no registration: the class is unknown (the ending program's class object
  // would have been reached instead).
  EXPECT_EQ(reconnected, REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(program_.WaitForExit(30000));
  RunProgramSwitch(L"/RegServer");  // as the fixture expects it
}

// A browser that hangs in its event handler and one whose process died: the broadcast goes past
// both (the hung one costs one bound), the helper that lives still hears every event, and neither
// is called again. The end of the program reaches only the helper that lives.
TEST_F(HelperLinkEndToEnd, HungAndDeadHelpersAreDroppedAndTheLiveOneKeepsItsEvents) {
  StartProgram();
  HelperClient& live = Connect();
  HelperProcess dead(L"listen", L"DavE2EDeadHelper");
  ASSERT_TRUE(dead.WaitUntilReady());
  ASSERT_TRUE(dead.Kill());
  HelperProcess hung(L"hang", L"DavE2EHungHelper");
  ASSERT_TRUE(hung.WaitUntilReady());

  // From the last to the first: the hung helper, the dead one, then the live one (the caller).
  ASSERT_EQ(live.SetBlocking(false), S_OK);
  EXPECT_EQ(live.Events().blockingChanged, 1);
  EXPECT_TRUE(WaitUntil([&] { return hung.TakeBlockingEvent(); })) << "the hung helper was called";
  ASSERT_EQ(live.SetBlocking(true), S_OK);
  EXPECT_EQ(live.Events().blockingChanged, 2);

  // The hung helper answers again; had it stayed registered, it would hear "Terminating" before
  // the program ends.
  hung.Release();
  EXPECT_EQ(live.QuitProgram(), S_OK);
  EXPECT_EQ(live.Events().terminating, 1);
  EXPECT_TRUE(program_.WaitForExit(30000));
  EXPECT_FALSE(hung.HeardTerminating());
}

// The end of the program while a helper hangs in its event handler: "/Quit" ends the program
// through its own shutdown within its wait, and the helper connected before the hung one still
// hears "Terminating" (it is called after it).
TEST_F(HelperLinkEndToEnd, QuitEndsTheProgramWhileAHelperHangsInItsEvent) {
  StartProgram();
  HelperClient& live = Connect();
  HelperProcess hung(L"hang", L"DavE2EHangsAtTheEnd");
  ASSERT_TRUE(hung.WaitUntilReady());

  ProgramUnderTest quit;
  ASSERT_TRUE(quit.Start(L"/Quit"));
  ASSERT_TRUE(WaitUntil([&] { return !quit.IsRunning(); }, std::chrono::seconds(60)));
  EXPECT_EQ(quit.ExitCode(), 0u) << "the running copy did not end within the wait of /Quit";
  EXPECT_TRUE(program_.WaitForExit(10000));
  EXPECT_TRUE(WaitUntil([&] { return hung.HeardTerminating(); })) << "the hung helper was called first";
  EXPECT_EQ(live.Events().terminating, 1);
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"False");
}

TEST_F(HelperLinkEndToEnd, AHelpersCreationStartsTheProgramWhenItIsNotRunning) {
  ASSERT_EQ(FindProgramWindow(), nullptr);
  HelperClient& helper = Connect();
  ASSERT_TRUE(helper.Connected());
  EXPECT_EQ(helper.Id(), L"k1");
  HWND window = nullptr;
  // The main window gets its caption as the last step of its load, after the tray icon was added.
  ASSERT_TRUE(WaitUntil([&] { return (window = FindProgramWindow()) != nullptr; }));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"True");
}

}  // namespace
}  // namespace dav::testing
