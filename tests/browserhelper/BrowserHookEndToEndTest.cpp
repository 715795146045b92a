// The helper with the real program under Wine, in a test program that plays the browser window:
// a stopped window opens into the program's internal browser and becomes a history entry; windows
// that must pass are left alone; no copy is ever started; the link follows the program's blocking
// switch, its end and its next start; a program that does not answer lets the window pass; the
// program lists the browser while the helper is attached and no longer after SetSite(NULL); the
// helper lets go within the bound after the program ended and started again; the DLL says it can
// be unloaded only once nothing of it is left.
#include <windows.h>
#include <ole2.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeBrowser.h"
#include "FindControl.h"
#include "HelperClient.h"
#include "ProgramUnderTest.h"
#include "TestProcessStart.h"
#include "WaitUntil.h"
#include "browserhelper/BrowserHook.h"
#include "browserhelper/HookClass.h"
#include "browserhelper/ProgramLink.h"
#include "ui/ControlIds.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr DWORD kBoundMs = 2000;

void RunProgramSwitch(const wchar_t* programSwitch) {
  ProgramUnderTest registration;
  ASSERT_TRUE(registration.Start(programSwitch));
  ASSERT_TRUE(registration.WaitForExit(30000));
  ASSERT_EQ(registration.ExitCode(), 0u);
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// Suspends (or resumes) every thread of a process: a program that does not answer.
void SuspendProcess(DWORD processId, bool suspend) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    suspend ? SuspendThread(thread) : ResumeThread(thread);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
}

// The program's protected list file, set aside for a test and put back afterwards.
class SetAsideListFile {
 public:
  SetAsideListFile() {
    const std::wstring exe = ProgramUnderTest::ExecutablePath();
    path_ = exe.substr(0, exe.find_last_of(L'\\')) + L"\\Files\\ProtectedTitles.txt";
    saved_ = path_ + L".saved-by-browser-helper-test";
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

class BrowserHookEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    RemoveProgramSettings();
    RunProgramSwitch(L"/RegServer");
    browser_ = new FakeBrowser();
    hook_ = new hook::BrowserHook(kBoundMs);
  }
  void TearDown() override {
    if (suspended_) SuspendProcess(program_.ProcessId(), false);
    hook_->SetSite(nullptr);
    hook_->Release();
    browser_->Release();
    EndProgram();
    program_.Kill();
    RunProgramSwitch(L"/UnregServer");
    RemoveProgramSettings();
    OleUninitialize();
  }

  void StartProgram() {
    ASSERT_TRUE(program_.Start());
    ASSERT_TRUE(WaitUntil([&] { return (main_ = FindTopLevelWindow(kTitle, program_.ProcessId())) != nullptr; }));
    ASSERT_TRUE(WaitUntil([] { return hook::ProgramIsRunning(); }));
  }
  void EndProgram() {
    if (!FindTopLevelWindow(kTitle)) return;
    HelperClient quitter;
    if (SUCCEEDED(quitter.Connect())) quitter.QuitProgram();
    WaitUntil([] { return FindTopLevelWindow(kTitle) == nullptr; }, std::chrono::seconds(10));
    program_.WaitForExit(10000);
  }
  void Attach() { ASSERT_EQ(hook_->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK); }

  std::wstring Counter() { return TextOf(FindControl(main_, IDC_lblPopUpsKilled)); }

  // NewWindow3 that must pass: ppDisp and Cancel come back as they went.
  void ExpectPasses(const std::wstring& url, DWORD flags, const char* why) {
    auto result = browser_->NewWindow3(url, flags);
    EXPECT_EQ(result.target, nullptr) << why;
    EXPECT_FALSE(result.cancel) << why;
    if (result.target) result.target->Release();
  }
  // NewWindow3 that must be stopped: the internal browser comes back.
  IWebBrowser2* ExpectStopped(const std::wstring& url) {
    auto result = browser_->NewWindow3(url, 0x6);  // NWMF_USERINITED | NWMF_FIRST, as a click on a page
    EXPECT_FALSE(result.cancel);
    EXPECT_NE(result.target, nullptr) << "not stopped: " << ::testing::PrintToString(url);
    if (!result.target) return nullptr;
    IWebBrowser2* internal = nullptr;
    EXPECT_EQ(result.target->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&internal)), S_OK);
    result.target->Release();
    return internal;
  }

  SetAsideListFile listFile_;
  ProgramUnderTest program_;
  HWND main_ = nullptr;
  FakeBrowser* browser_ = nullptr;
  hook::BrowserHook* hook_ = nullptr;
  bool suspended_ = false;
};

TEST_F(BrowserHookEndToEnd, AStoppedWindowOpensIntoTheInternalBrowserAndBecomesOneHistoryEntry) {
  StartProgram();
  Attach();
  IWebBrowser2* internal = ExpectStopped(L"http://popups.example/offer.html");
  ASSERT_NE(internal, nullptr);
  // The browser navigates the window it was given, as it does with a new window.
  VARIANT empty;
  VariantInit(&empty);
  BSTR url = SysAllocString(L"http://popups.example/offer.html");
  internal->Navigate(url, &empty, &empty, &empty, &empty);
  SysFreeString(url);
  internal->Release();
  EXPECT_TRUE(WaitUntil([&] { return Counter() == L"Pop Ups Killed: 1"; })) << ::testing::PrintToString(Counter());
}

TEST_F(BrowserHookEndToEnd, ProtectedAddressesBlockingOffAndUserRequestedWindowsPass) {
  StartProgram();
  Attach();
  HelperClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  std::wstring site = L"http://www.shop.example/";
  bool added = false;
  ASSERT_EQ(client.AddToProtectedSites(site, added), S_OK);
  ASSERT_TRUE(added);

  ExpectPasses(L"http://www.shop.example/offer.html", 0, "protected");
  ExpectPasses(L"http://popups.example/a.html", 0x80, "NWMF_USERREQUESTED");
  ExpectPasses(L"http://popups.example/a.html", 0x100, "NWMF_USERALLOWED");

  // Blocking switched off elsewhere: the helper follows BlockingStatusChanged.
  IWebBrowser2* stopped = ExpectStopped(L"http://popups.example/b.html");
  if (stopped) stopped->Release();
  ASSERT_EQ(client.SetBlocking(false), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return client.Events().blockingChanged >= 1; }));
  ExpectPasses(L"http://popups.example/c.html", 0, "blocking off");
  ASSERT_EQ(client.SetBlocking(true), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return client.Events().blockingChanged >= 2; }));
  stopped = ExpectStopped(L"http://popups.example/d.html");
  if (stopped) stopped->Release();
  EXPECT_EQ(Counter(), L"Pop Ups Killed: 0");  // nothing navigated the stopped windows
}

TEST_F(BrowserHookEndToEnd, ASecondClickOnTheSameAddressPassesWhenTheOverrideIsOn) {
  StartProgram();
  Attach();
  IWebBrowser2* first = ExpectStopped(L"http://popups.example/twice.html");
  if (first) first->Release();
  ExpectPasses(L"http://popups.example/twice.html", 0x6, "second click");

  WriteProgramSetting(L"TwoClickOverride", L"0");
  first = ExpectStopped(L"http://popups.example/twice.html");
  if (first) first->Release();
  IWebBrowser2* again = ExpectStopped(L"http://popups.example/twice.html");
  if (again) again->Release();
}

TEST_F(BrowserHookEndToEnd, NewWindow2IsLeftAloneAndNewWindow3IsDecided) {
  StartProgram();
  Attach();
  // NewWindow2 names neither the address nor the flags: left alone, the program is not asked.
  auto only2 = browser_->NewWindow2();
  EXPECT_EQ(only2.target, nullptr);
  EXPECT_FALSE(only2.cancel);
  // The NewWindow3 that follows it decides: a window the user asked for passes, a pop-up stops.
  ExpectPasses(L"http://popups.example/asked.html", 0x80, "NWMF_USERREQUESTED after NewWindow2");
  auto before = browser_->NewWindow2();
  EXPECT_EQ(before.target, nullptr);
  IWebBrowser2* stopped = ExpectStopped(L"http://popups.example/3.html");
  if (stopped) stopped->Release();
}

TEST_F(BrowserHookEndToEnd, WithNoCopyRunningEverythingPassesAndNoCopyIsStarted) {
  ASSERT_FALSE(hook::ProgramIsRunning());
  Attach();
  ExpectPasses(L"http://popups.example/a.html", 0, "no program");
  ExpectPasses(L"http://popups.example/a.html", 0x6, "no program");
  EXPECT_FALSE(hook::ProgramIsRunning());
  EXPECT_EQ(FindTopLevelWindow(kTitle), nullptr);
  EXPECT_FALSE(hook_->Link()->Connected());
}

TEST_F(BrowserHookEndToEnd, AfterTheProgramEndsAndStartsAgainBlockingWorksAgain) {
  StartProgram();
  Attach();
  IWebBrowser2* stopped = ExpectStopped(L"http://popups.example/1.html");
  if (stopped) stopped->Release();
  EXPECT_TRUE(hook_->Link()->Connected());

  EndProgram();
  ASSERT_EQ(FindTopLevelWindow(kTitle), nullptr);
  ExpectPasses(L"http://popups.example/2.html", 0, "program ended");
  EXPECT_FALSE(hook_->Link()->Connected());

  StartProgram();
  stopped = ExpectStopped(L"http://popups.example/3.html");
  ASSERT_NE(stopped, nullptr);
  VARIANT empty;
  VariantInit(&empty);
  BSTR url = SysAllocString(L"http://popups.example/3.html");
  stopped->Navigate(url, &empty, &empty, &empty, &empty);
  SysFreeString(url);
  stopped->Release();
  EXPECT_TRUE(WaitUntil([&] { return Counter() == L"Pop Ups Killed: 1"; }));
}

TEST_F(BrowserHookEndToEnd, AProgramThatDoesNotAnswerLetsTheWindowPass) {
  StartProgram();
  Attach();
  ASSERT_TRUE(WaitUntil([&] { return hook_->Link()->Connected(); }));
  SuspendProcess(program_.ProcessId(), true);
  suspended_ = true;
  ExpectPasses(L"http://popups.example/hung.html", 0, "hung program");
  // While that call is still outstanding the next window passes at once.
  ExpectPasses(L"http://popups.example/hung2.html", 0, "hung program, call outstanding");
  SuspendProcess(program_.ProcessId(), false);
  suspended_ = false;
  // Answering again, the program gets its windows again.
  IWebBrowser2* stopped = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    auto result = browser_->NewWindow3(L"http://popups.example/after.html", 0);
    if (result.target) result.target->Release();
    return result.target != nullptr;
  }));
  if (stopped) stopped->Release();
}

// The diagnostics dialog of the program: its count of helper connections.
HWND OpenDiagnostics(HWND main, DWORD processId) {
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_mnuProtectedSites, 0), 0);
  WaitUntil([&] { return IsWindowVisible(main) != FALSE; });
  const HWND add = FindControl(main, IDC_cmdAddTitle);
  if (!add) return nullptr;
  PostMessageW(add, BM_CLICK, 0, 0);
  HWND input = nullptr;
  if (!WaitUntil([&] { return (input = FindTopLevelWindow(L"Enter the Title of a Window to Ignore", processId)) != nullptr; })) {
    return nullptr;
  }
  SendMessageW(GetDlgItem(input, IDC_txtInput), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"probe!"));
  PostMessageW(input, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  HWND debug = nullptr;
  WaitUntil([&] { return (debug = FindTopLevelWindow(L"Debug Info", processId)) != nullptr && IsWindowVisible(debug); });
  return debug;
}

std::wstring BesideTheProgram(const wchar_t* file) {
  const std::wstring exe = ProgramUnderTest::ExecutablePath();
  return exe.substr(0, exe.find_last_of(L'\\') + 1) + file;
}

DWORD RunRegsvr32(const std::wstring& arguments) {
  TestProcessStart start;
  start.commandLine = L"regsvr32.exe " + arguments;
  PROCESS_INFORMATION process{};
  if (!StartTestProcess(start, process)) return 0xFFFFFFFF;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0xFFFFFFFE;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// brwhook.dll registered with regsvr32 for one test, with Internet Explorer's helper list made for
// it when the prefix has none; all of it undone afterwards.
class RegisteredHelper {
 public:
  RegisteredHelper() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, hook::kHelperListKey, 0, nullptr, 0, KEY_READ, nullptr, &key,
                        &disposition) == ERROR_SUCCESS) {
      RegCloseKey(key);
      createdList_ = disposition == REG_CREATED_NEW_KEY;
    }
    registered_ = RunRegsvr32(L"/s \"" + BesideTheProgram(L"brwhook.dll") + L"\"") == 0;
  }
  ~RegisteredHelper() {
    RunRegsvr32(L"/u /s \"" + BesideTheProgram(L"brwhook.dll") + L"\"");
    if (createdList_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, hook::kHelperListKey);
  }
  bool Registered() const { return registered_; }

 private:
  bool createdList_ = false;
  bool registered_ = false;
};

// The text of an edit control of another process (WM_GETTEXT is carried across processes).
std::wstring EditText(HWND edit) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

TEST_F(BrowserHookEndToEnd, TheProgramListsTheBrowserWhileAttachedAndNoLongerAfterSetSiteNull) {
  // Registered as the setup does: the diagnostics report finds the helper's real file.
  RegisteredHelper registration;
  ASSERT_TRUE(registration.Registered());
  StartProgram();
  Attach();
  ASSERT_TRUE(WaitUntil([&] { return hook_->Link()->Connected(); }));
  HWND debug = OpenDiagnostics(main_, program_.ProcessId());
  ASSERT_NE(debug, nullptr);
  const HWND count = GetDlgItem(debug, IDC_lblConnectionCount);
  EXPECT_EQ(TextOf(count), L"1");
  const std::wstring report = EditText(GetDlgItem(debug, IDC_txtDebug));
  const std::wstring line = std::wstring(hook::kHookClsid) + L"\tBrowserHookLib.BrowserHook\t" +
                            BesideTheProgram(L"brwhook.dll") + L"File Exists=True";
  EXPECT_NE(report.find(line), std::wstring::npos) << ::testing::PrintToString(report);
  const HWND refresh = GetDlgItem(debug, IDC_cmdRefresh);

  ASSERT_EQ(hook_->SetSite(nullptr), S_OK);
  PostMessageW(refresh, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(count) == L"Connections = 0"; })) << ::testing::PrintToString(TextOf(count));
  EXPECT_EQ(browser_->Sinks(), 0u);
}

// A browser window's thread, as the browser gives each window one: the fake browser and the
// helper are made, called and released there, with the thread's messages pumped between calls.
// The test waits for each call with a generous deadline, so that a helper that does not come back
// fails the test instead of holding it.
class BrowserWindowThread {
 public:
  using Step = std::function<void(FakeBrowser*& browser, hook::BrowserHook*& helper)>;

  BrowserWindowThread() : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_] { state->Run(); });
  }
  ~BrowserWindowThread() {
    {
      std::lock_guard guard(state_->lock);
      state_->stopping = true;
    }
    SetEvent(state_->wake);
    // A thread still in the helper is left behind; the test has failed already.
    hung_ ? thread_.detach() : thread_.join();
  }

  // Runs `step` on the window's thread; false when it did not come back within `deadline`.
  bool Run(Step step, std::chrono::milliseconds deadline) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard guard(state_->lock);
      state_->steps.push_back([step = std::move(step), done](FakeBrowser*& browser, hook::BrowserHook*& helper) {
        step(browser, helper);
        *done = true;
      });
    }
    SetEvent(state_->wake);
    if (WaitUntil([&] { return done->load(); }, deadline)) return true;
    hung_ = true;
    return false;
  }

 private:
  struct State {
    std::mutex lock;
    std::deque<Step> steps;
    bool stopping = false;
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    void Run() {
      OleInitialize(nullptr);
      FakeBrowser* browser = nullptr;
      hook::BrowserHook* helper = nullptr;
      for (;;) {
        MsgWaitForMultipleObjects(1, &wake, FALSE, INFINITE, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
        for (;;) {
          Step step;
          {
            std::lock_guard guard(lock);
            if (steps.empty()) break;
            step = std::move(steps.front());
            steps.pop_front();
          }
          step(browser, helper);
        }
        std::lock_guard guard(lock);
        if (stopping && steps.empty()) break;
      }
      if (helper) {
        helper->SetSite(nullptr);
        helper->Release();
      }
      if (browser) browser->Release();
      OleUninitialize();
    }
  };

  std::shared_ptr<State> state_;
  std::thread thread_;
  bool hung_ = false;
};

TEST_F(BrowserHookEndToEnd, AfterTheProgramEndedAndStartedAgainTheHelperLetsGoWithinTheBound) {
  // Generous beside the bound (kBoundMs): only a call that waits without one misses it.
  constexpr auto kDeadline = std::chrono::seconds(30);
  StartProgram();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    BrowserWindowThread window;
    bool stopped = false;
    int popUps = 0;  // each at an address of its own (a second attempt at one would pass)
    const auto popUp = [&stopped, &popUps, round](FakeBrowser*& browser, hook::BrowserHook*&) {
      const std::wstring url =
          L"http://popups.example/" + std::to_wstring(round) + L"-" + std::to_wstring(++popUps) + L".html";
      auto result = browser->NewWindow3(url, 0x6);
      stopped = result.target != nullptr;
      if (result.target) result.target->Release();
    };
    ASSERT_TRUE(window.Run([](FakeBrowser*& browser, hook::BrowserHook*& helper) {
      browser = new FakeBrowser();
      helper = new hook::BrowserHook(kBoundMs);
      helper->SetSite(static_cast<IWebBrowser2*>(browser));
    }, kDeadline));
    ASSERT_TRUE(window.Run(popUp, kDeadline));
    EXPECT_TRUE(stopped) << "not connected to the running copy";

    EndProgram();
    StartProgram();
    // Every other round the helper has connected to the new copy before it goes.
    if (round % 2 == 1) {
      ASSERT_TRUE(window.Run(popUp, kDeadline));
      EXPECT_TRUE(stopped) << "not connected to the copy started again";
    }
    EXPECT_TRUE(window.Run([](FakeBrowser*&, hook::BrowserHook*& helper) { helper->SetSite(nullptr); }, kDeadline))
        << "SetSite(NULL) did not come back";
    EXPECT_TRUE(window.Run([](FakeBrowser*& browser, hook::BrowserHook*& helper) {
      helper->Release();
      helper = nullptr;
      EXPECT_EQ(browser->Sinks(), 0u);
    }, kDeadline)) << "the last Release did not come back";
    if (HasFailure()) break;
  }
}

TEST_F(BrowserHookEndToEnd, TheDllCanBeUnloadedOnlyOnceNothingOfItIsLeftAndThenItIsUnloaded) {
  StartProgram();
  const std::wstring path = BesideTheProgram(L"brwhook.dll");
  HMODULE dll = LoadLibraryW(path.c_str());
  ASSERT_NE(dll, nullptr);
  using CanUnload = HRESULT(STDAPICALLTYPE*)();
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
  const auto getClassObject =
      reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
  ASSERT_NE(canUnload, nullptr);
  ASSERT_NE(getClassObject, nullptr);
  EXPECT_EQ(canUnload(), S_OK);

  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(hook::kHookClsid, &clsid), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  IObjectWithSite* helper = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IObjectWithSite, reinterpret_cast<void**>(&helper)), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnload(), S_FALSE);

  // Connected: the program holds the helper's event sink, the browser the other one.
  ASSERT_EQ(helper->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);
  IWebBrowser2* stopped = ExpectStopped(L"http://popups.example/dll.html");
  if (stopped) stopped->Release();
  ASSERT_EQ(helper->SetSite(nullptr), S_OK);
  EXPECT_EQ(helper->Release(), 0u);
  EXPECT_EQ(browser_->Sinks(), 0u);
  EXPECT_EQ(canUnload(), S_FALSE);  // the factory's lock, whatever else is left

  // Unlocked, the DLL may go once the program has let go of its sink and the link's thread has
  // left; its last reference given back, it is unloaded.
  IClassFactory* unlocker = nullptr;
  ASSERT_EQ(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&unlocker)), S_OK);
  unlocker->LockServer(FALSE);
  unlocker->Release();
  EXPECT_TRUE(WaitUntil([&] { return canUnload() == S_OK; }));
  FreeLibrary(dll);
  EXPECT_TRUE(WaitUntil([&] { return GetModuleHandleW(path.c_str()) == nullptr; }));
}

}  // namespace
}  // namespace dav::testing
