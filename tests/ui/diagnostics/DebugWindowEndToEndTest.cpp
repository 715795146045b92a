// The diagnostics dialog of the running program under Wine, driven by control identifier: the
// connected helpers and their count, the report (with the own helper's state in each registry view
// and Enhanced Protected Mode) and "debug.txt", selecting and deleting a helper of either helper
// list, "Fix Registration", and "Block IE 5 and higher" against Internet Explorer's helper lists of
// both views. Registry keys the tests add carry their own class ids (the real helper's besides)
// and are removed afterwards; entries present before are set aside and put back.
#include <windows.h>
#include <ole2.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FindControl.h"
#include "HelperClient.h"
#include "MadeKey.h"
#include "ProgramUnderTest.h"
#include "TestProcessStart.h"
#include "WaitUntil.h"
#include "ui/ControlIds.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr wchar_t kDebugCaption[] = L"Debug Info";
constexpr wchar_t kInputCaption[] = L"Enter the Title of a Window to Ignore";
constexpr wchar_t kHelperList[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
constexpr wchar_t kSetAside[] = L"Software\\DavOdAveduzeTests\\SetAsideHelpers";
constexpr wchar_t kHelperProgIdKey[] = L"Software\\Classes\\BrowserHookLib.BrowserHook";
constexpr wchar_t kInternetExplorerMain[] = L"Software\\Microsoft\\Internet Explorer\\Main";
constexpr wchar_t kForeignId[] = L"{5B0B1C2D-0000-4000-8000-00000000E2E1}";
constexpr wchar_t kOtherId[] = L"{5B0B1C2D-0000-4000-8000-00000000E2E2}";
constexpr wchar_t kOwnId[] = L"{5B0B1C2D-0000-4000-8000-00000000E2E3}";
constexpr wchar_t kStaleOwnId[] = L"{5B0B1C2D-0000-4000-8000-00000000E2E4}";
// The real helper beside the program, which "Fix Registration" registers through regsvr32.
constexpr wchar_t kRealHelperId[] = L"{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";

std::wstring HelperKey(const std::wstring& id) { return std::wstring(kHelperList) + L"\\" + id; }
std::wstring ClassKey(const std::wstring& id) { return L"Software\\Classes\\CLSID\\" + id; }

constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

bool KeyExists(const std::wstring& path, REGSAM view = KEY_WOW64_64KEY) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void SetDefault(const std::wstring& path, const std::wstring& value, REGSAM view = KEY_WOW64_64KEY) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  if (!value.empty()) {
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

std::vector<std::wstring> Subkeys(HKEY root, const std::wstring& path, REGSAM view = KEY_WOW64_64KEY) {
  std::vector<std::wstring> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return names;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(key);
  return names;
}

// Deletes a key with everything below it in one view.
void DeleteTree(HKEY root, const std::wstring& path, REGSAM view) {
  const auto cut = path.find_last_of(L'\\');
  HKEY parent = nullptr;
  if (RegOpenKeyExW(root, path.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS | view, &parent) != ERROR_SUCCESS) return;
  RegDeleteTreeW(parent, path.substr(cut + 1).c_str());
  RegCloseKey(parent);
}

// Copies a key with everything below it, then removes the source.
void MoveTree(HKEY fromRoot, const std::wstring& from, REGSAM fromView, HKEY toRoot, const std::wstring& to,
              REGSAM toView) {
  HKEY source = nullptr;
  HKEY target = nullptr;
  if (RegOpenKeyExW(fromRoot, from.c_str(), 0, KEY_READ | fromView, &source) != ERROR_SUCCESS) return;
  if (RegCreateKeyExW(toRoot, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | toView, nullptr, &target, nullptr) ==
      ERROR_SUCCESS) {
    if (RegCopyTreeW(source, nullptr, target) == ERROR_SUCCESS) DeleteTree(fromRoot, from, fromView);
    RegCloseKey(target);
  }
  RegCloseKey(source);
}

// The list entry's NoExplorer value (REG_DWORD); nothing when it is missing or of another type.
std::optional<DWORD> NoExplorer(const std::wstring& id, REGSAM view) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, HelperKey(id).c_str(), L"NoExplorer",
                   RRF_RT_REG_DWORD | (view == KEY_WOW64_32KEY ? RRF_SUBKEY_WOW6432KEY : RRF_SUBKEY_WOW6464KEY),
                   nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// The text value `name` (null: the default value) of a machine key in one view; "<missing>" when absent.
std::wstring ReadMachineText(const std::wstring& path, const wchar_t* name, REGSAM view) {
  wchar_t text[1024] = {};
  DWORD bytes = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), name,
                   RRF_RT_REG_SZ | (view == KEY_WOW64_32KEY ? RRF_SUBKEY_WOW6432KEY : RRF_SUBKEY_WOW6464KEY), nullptr,
                   text, &bytes) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return text;
}

// The text value `name` of a key of the current user; nothing when missing.
std::optional<std::wstring> UserText(const std::wstring& path, const wchar_t* name) {
  wchar_t text[1024] = {};
  DWORD bytes = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text);
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[8192] = {};
  const LRESULT length = SendMessageW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(buffer));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t buffer[512] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    items.emplace_back(buffer);
  }
  return items;
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Ansi(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// A visible top-level window of the process with that caption, other than `except`.
HWND FindVisibleWindow(DWORD processId, const std::wstring& caption, HWND except = nullptr) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && window != except && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

// The message text of a message box.
std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        if (lstrcmpiW(className, L"Static") == 0) {
          std::wstring own = TextOf(child);
          if (!own.empty()) *reinterpret_cast<std::wstring*>(data) += own;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// The processes that `parent` started from the program file named `exeName`.
std::vector<DWORD> ChildProcesses(DWORD parent, const std::wstring& exeName) {
  std::vector<DWORD> children;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0) {
      children.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return children;
}

class DebugWindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    RemoveProgramSettings();
    RemoveTestKeys();
    // Internet Explorer's helper lists of both views, where the prefix has none. Helpers registered
    // in them before the test are set aside and put back afterwards (first those that a run ended by
    // force left set aside).
    for (const REGSAM view : kViews) lists_.push_back(std::make_unique<MadeKey>(HKEY_LOCAL_MACHINE, kHelperList, view));
    RestoreSetAsideHelpers();
    for (const REGSAM view : kViews) {
      for (const auto& id : Subkeys(HKEY_LOCAL_MACHINE, kHelperList, view)) {
        MoveTree(HKEY_LOCAL_MACHINE, HelperKey(id), view, HKEY_CURRENT_USER, SetAside(view) + L"\\" + id,
                 KEY_WOW64_64KEY);
      }
      ASSERT_TRUE(Subkeys(HKEY_LOCAL_MACHINE, kHelperList, view).empty());
    }
    const std::wstring exe = ProgramUnderTest::ExecutablePath();
    debugFile_ = exe.substr(0, exe.find_last_of(L'\\')) + L"\\debug.txt";
    DeleteFileW(debugFile_.c_str());
    RunProgramSwitch(L"/RegServer");
  }

  void TearDown() override {
    // A registration tool that the program started and that still runs (it may wait on its message).
    for (const DWORD id : ChildProcesses(program_.ProcessId(), L"regsvr32.exe")) {
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
      }
    }
    EndProgram();
    program_.Kill();
    for (auto& helper : helperProcesses_) {
      if (WaitForSingleObject(helper.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(helper.hProcess, 9);
      CloseHandle(helper.hProcess);
      CloseHandle(helper.hThread);
    }
    RunProgramSwitch(L"/UnregServer");
    RemoveTestKeys();
    RestoreSetAsideHelpers();
    lists_.clear();
    if (isolation_) {
      RestoreUserValue(kInternetExplorerMain, L"Isolation", *isolation_);
      isolation_.reset();
    }
    DeleteFileW(debugFile_.c_str());
    RemoveProgramSettings();
    OleUninitialize();
  }

  static std::wstring SetAside(REGSAM view) {
    return std::wstring(kSetAside) + (view == KEY_WOW64_32KEY ? L"32" : L"");
  }

  static void RestoreSetAsideHelpers() {
    for (const REGSAM view : kViews) {
      for (const auto& id : Subkeys(HKEY_CURRENT_USER, SetAside(view))) {
        MoveTree(HKEY_CURRENT_USER, SetAside(view) + L"\\" + id, KEY_WOW64_64KEY, HKEY_LOCAL_MACHINE, HelperKey(id),
                 view);
      }
      RegDeleteTreeW(HKEY_CURRENT_USER, SetAside(view).c_str());
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DavOdAveduzeTests");  // only when nothing else is left there
  }

  static void RemoveTestKeys() {
    for (const REGSAM view : kViews) {
      for (const wchar_t* id : {kForeignId, kOtherId, kOwnId, kStaleOwnId, kRealHelperId}) {
        DeleteTree(HKEY_LOCAL_MACHINE, HelperKey(id), view);
        DeleteTree(HKEY_LOCAL_MACHINE, ClassKey(id), view);
      }
      DeleteTree(HKEY_LOCAL_MACHINE, kHelperProgIdKey, view);
    }
  }

  // Internet Explorer's Enhanced Protected Mode setting ("Isolation") for the test; the user's own
  // value is put back afterwards.
  void SetIsolation(const std::wstring& value) {
    if (!isolation_) isolation_ = UserText(kInternetExplorerMain, L"Isolation");
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kInternetExplorerMain, L"Isolation", REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  static void RestoreUserValue(const std::wstring& path, const wchar_t* name, const std::optional<std::wstring>& value) {
    if (value) {
      RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name, REG_SZ, value->c_str(),
                      static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, path.c_str(), name);
    }
  }

  static void RunProgramSwitch(const wchar_t* programSwitch) {
    ProgramUnderTest registration;
    ASSERT_TRUE(registration.Start(programSwitch));
    ASSERT_TRUE(registration.WaitForExit(30000));
  }

  void StartProgram() {
    ASSERT_TRUE(program_.Start());
    ASSERT_TRUE(WaitUntil([&] { return (main_ = FindTopLevelWindow(kTitle, program_.ProcessId())) != nullptr; }));
  }

  void EndProgram() {
    if (!program_.IsRunning()) return;
    HelperClient quitter;
    if (SUCCEEDED(quitter.Connect())) quitter.QuitProgram();
    program_.WaitForExit(15000);
  }

  // A helper in its own process that connects with the owner text `name`.
  void ConnectHelper(const std::wstring& name) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (name + L".ready").c_str());
    std::wstring exe = L"Z:" + std::wstring(DAV_TEST_HELPER_EXE);
    for (auto& c : exe) {
      if (c == L'/') c = L'\\';
    }
    TestProcessStart start;
    start.commandLine = L"\"" + exe + L"\" listen " + name;
    start.application = exe.c_str();
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(StartTestProcess(start, process));
    helperProcesses_.push_back(process);
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0; }));
    CloseHandle(ready);
  }

  // Types the diagnostics keyword into the add-protected-entry box.
  HWND OpenDiagnostics() {
    PostMessageW(main_, WM_COMMAND, MAKEWPARAM(IDM_mnuProtectedSites, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
    const HWND add = FindControl(main_, IDC_cmdAddTitle);
    EXPECT_NE(add, nullptr);
    PostMessageW(add, BM_CLICK, 0, 0);
    HWND input = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (input = FindVisibleWindow(program_.ProcessId(), kInputCaption)) != nullptr; }));
    if (!input) return nullptr;
    SendMessageW(GetDlgItem(input, IDC_txtInput), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Probe!"));
    PostMessageW(input, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND debug = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (debug = FindVisibleWindow(program_.ProcessId(), kDebugCaption)) != nullptr; }));
    return debug;
  }

  // The message box the program shows next (captioned with the program's title).
  HWND WaitForMessageBox() {
    HWND box = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (box = FindVisibleWindow(program_.ProcessId(), kTitle, main_)) != nullptr; }));
    return box;
  }

  void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

  ProgramUnderTest program_;
  std::vector<std::unique_ptr<MadeKey>> lists_;
  std::optional<std::optional<std::wstring>> isolation_;  // the user's own "Isolation", once changed
  HWND main_ = nullptr;
  std::vector<PROCESS_INFORMATION> helperProcesses_;
  std::wstring debugFile_;
};

TEST_F(DebugWindowEndToEnd, TwoConnectedHelpersAreListedInOrderAndCounted) {
  StartProgram();
  ConnectHelper(L"A");
  ConnectHelper(L"B");
  const HWND debug = OpenDiagnostics();
  ASSERT_NE(debug, nullptr);

  EXPECT_EQ(ListItems(GetDlgItem(debug, IDC_lstConnections)), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_lblConnectionCount)), L"2");
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_lblBlockingPopups)), L"Blocking On = True");
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_lblIfaceBlockingOn)), L"Iface Blocking On = True");

  Click(debug, IDC_cmdRefresh);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(GetDlgItem(debug, IDC_lblConnectionCount)) == L"Connections = 2"; }));
  EXPECT_EQ(ListItems(GetDlgItem(debug, IDC_lstConnections)), (std::vector<std::wstring>{L"A", L"B"}));

  // Escape closes it; the keyword opens it again with the bare number.
  PostMessageW(debug, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(debug); }));
  const HWND again = OpenDiagnostics();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(again, IDC_lblConnectionCount)), L"2");
}

TEST_F(DebugWindowEndToEnd, WithoutHelpersTheReportSaysSoAndDebugTxtHoldsItExactly) {
  StartProgram();
  const HWND debug = OpenDiagnostics();
  ASSERT_NE(debug, nullptr);

  const std::wstring report = TextOf(GetDlgItem(debug, IDC_txtDebug));
  const std::wstring end = L"\r\n\r\nBrowser Helpers:\r\nNo Helpers Found";
  ASSERT_GE(report.size(), end.size());
  EXPECT_EQ(report.substr(report.size() - end.size()), end);
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_txtclassName)), L"No Helpers Found");
  EXPECT_EQ(SendMessageW(GetDlgItem(debug, IDC_lstBHOs), LB_GETCOUNT, 0, 0), 0);
  for (const wchar_t* view : {L"64-bit", L"32-bit"}) {
    const std::wstring line = L"\r\nInternet Explorer helper, " + std::wstring(view) + L" tabs: Class Registered = ";
    EXPECT_NE(report.find(line), std::wstring::npos) << ::testing::PrintToString(report);
  }
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_lblConnectionCount)), L"0");

  Click(debug, IDC_cmdCreateDebugFile);
  const HWND box = WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(MessageBoxText(box).find(L"Debug.txt created in install folder: "), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_EQ(ReadBytes(debugFile_), Ansi(report));
  EXPECT_EQ(GetFileAttributesW((debugFile_ + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DebugWindowEndToEnd, SelectingAndDeletingAnotherMakersHelperAfterYes) {
  const std::wstring exe = ProgramUnderTest::ExecutablePath();
  SetDefault(HelperKey(kForeignId), L"");
  SetDefault(HelperKey(kOtherId), L"");
  SetDefault(ClassKey(kForeignId), L"DavTest.ForeignHelper");
  SetDefault(ClassKey(kForeignId) + L"\\InprocServer32", exe);
  // The same helper in the 32-bit list, its class in the 32-bit view.
  SetDefault(HelperKey(kForeignId), L"", KEY_WOW64_32KEY);
  SetDefault(ClassKey(kForeignId), L"DavTest.ForeignHelper32", KEY_WOW64_32KEY);
  SetDefault(ClassKey(kForeignId) + L"\\InprocServer32", L"C:\\Nowhere\\foreign32.dll", KEY_WOW64_32KEY);
  StartProgram();
  const HWND debug = OpenDiagnostics();
  ASSERT_NE(debug, nullptr);
  const HWND list = GetDlgItem(debug, IDC_lstBHOs);
  const std::wstring foreign32 = std::wstring(kForeignId) + L" (32-bit)";
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ListItems(list)[2], foreign32);
  // The marked entry is wider than the list: the list scrolls sideways far enough to show it.
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), client.right);

  // The 32-bit entry shows its own view's class.
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  PostMessageW(debug, WM_COMMAND, MAKEWPARAM(IDC_lstBHOs, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(GetDlgItem(debug, IDC_txtclassName)) == L"DavTest.ForeignHelper32"; }));
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_txtBHOPath)), L"C:\\Nowhere\\foreign32.dll");
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_lblExists)), L"False");

  const auto selectForeign = [&] {
    const LRESULT index =
        SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(kForeignId));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return index != LB_ERR;
  };
  ASSERT_TRUE(selectForeign());
  PostMessageW(debug, WM_COMMAND, MAKEWPARAM(IDC_lstBHOs, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(GetDlgItem(debug, IDC_txtclassName)) == L"DavTest.ForeignHelper"; }));
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_txtBHOPath)), exe);
  EXPECT_EQ(TextOf(GetDlgItem(debug, IDC_lblExists)), L"True");

  // No first: the entry stays.
  Click(debug, IDC_cmdDeleteBHO);
  HWND box = WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(MessageBoxText(box).find(L"\"DavTest.ForeignHelper\""), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(KeyExists(HelperKey(kForeignId)));

  ASSERT_TRUE(selectForeign());
  Click(debug, IDC_cmdDeleteBHO);
  box = WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  EXPECT_TRUE(WaitUntil([&] { return !KeyExists(HelperKey(kForeignId)); }));
  EXPECT_TRUE(WaitUntil([&] { return ListItems(list) == std::vector<std::wstring>{kOtherId, foreign32}; }));
  EXPECT_TRUE(KeyExists(HelperKey(kOtherId)));
  EXPECT_TRUE(KeyExists(ClassKey(kForeignId)));  // its COM registration stays
  EXPECT_TRUE(KeyExists(HelperKey(kForeignId), KEY_WOW64_32KEY));  // and so does its 32-bit entry
}

TEST_F(DebugWindowEndToEnd, FixRegistrationReplacesStaleEntriesAndRegistersAndListsBothHelpers) {
  for (const REGSAM view : kViews) {
    SetDefault(HelperKey(kStaleOwnId), L"", view);
    SetDefault(ClassKey(kStaleOwnId), L"BrowserHookLib.BrowserHook", view);
    SetDefault(HelperKey(kForeignId), L"", view);
    SetDefault(ClassKey(kForeignId), L"DavTest.ForeignHelper", view);
  }
  SetDefault(std::wstring(kHelperProgIdKey) + L"\\Clsid", kOwnId);
  StartProgram();
  const HWND debug = OpenDiagnostics();
  ASSERT_NE(debug, nullptr);

  Click(debug, IDC_cmdCheckRegistration);
  const HWND notice = WaitForMessageBox();
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(MessageBoxText(notice).find(L"Please close ALL open Internet Explorers"), std::wstring::npos);
  EXPECT_TRUE(KeyExists(HelperKey(kStaleOwnId)));  // nothing happens before OK
  PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

  EXPECT_TRUE(WaitUntil([&] { return !ChildProcesses(program_.ProcessId(), L"regsvr32.exe").empty(); }));
  for (const REGSAM view : kViews) {
    SCOPED_TRACE(view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view");
    // The entry is made, then its value written: wait for the value.
    EXPECT_TRUE(WaitUntil([&] { return NoExplorer(kOwnId, view) == 1u; }));
    EXPECT_FALSE(KeyExists(HelperKey(kStaleOwnId), view));
    EXPECT_TRUE(KeyExists(HelperKey(kForeignId), view));
  }
  // brwhook32.dll's class, written by the program in the 32-bit view beside the program (inside
  // Program Files: for every user).
  const std::wstring exe = ProgramUnderTest::ExecutablePath();
  const std::wstring dll32 = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"brwhook32.dll";
  EXPECT_EQ(ReadMachineText(ClassKey(kRealHelperId) + L"\\InprocServer32", nullptr, KEY_WOW64_32KEY), dll32);
  EXPECT_EQ(ReadMachineText(ClassKey(kRealHelperId) + L"\\InprocServer32", L"ThreadingModel", KEY_WOW64_32KEY),
            L"Apartment");
  EXPECT_FALSE(IsWindow(FindVisibleWindow(program_.ProcessId(), kTitle, main_)));  // no error report
}

TEST_F(DebugWindowEndToEnd, BlockIeOptionSwitchesTheHelperInBothViewsOnlyWhenItsProgIdIsRegistered) {
  SetDefault(HelperKey(kForeignId), L"");
  SetDefault(HelperKey(kForeignId), L"", KEY_WOW64_32KEY);
  ASSERT_FALSE(KeyExists(kHelperProgIdKey));
  StartProgram();
  PostMessageW(main_, WM_COMMAND, MAKEWPARAM(IDM_mnuSettings, 0), 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
  const HWND option = FindControl(main_, IDC_chkInternetExplorer);
  ASSERT_NE(option, nullptr);
  ASSERT_EQ(SendMessageW(option, BM_GETCHECK, 0, 0), BST_CHECKED);
  const auto before64 = Subkeys(HKEY_LOCAL_MACHINE, kHelperList);
  const auto before32 = Subkeys(HKEY_LOCAL_MACHINE, kHelperList, KEY_WOW64_32KEY);

  // Unregistered ProgID: unchecking stores the option and changes nothing in the helper lists.
  PostMessageW(option, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([] { return ReadProgramSetting(L"chkInternetExplorer") == L"0"; }));
  EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kHelperList), before64);
  EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kHelperList, KEY_WOW64_32KEY), before32);

  // Registered: checking adds its entry to both lists, with NoExplorer; unchecking removes both.
  SetDefault(std::wstring(kHelperProgIdKey) + L"\\Clsid", kOwnId);
  PostMessageW(option, BM_CLICK, 0, 0);
  // The entries are made, then their values written: wait for the values.
  EXPECT_TRUE(WaitUntil(
      [] { return NoExplorer(kOwnId, KEY_WOW64_64KEY) == 1u && NoExplorer(kOwnId, KEY_WOW64_32KEY) == 1u; }));
  PostMessageW(option, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([] {
    return ReadProgramSetting(L"chkInternetExplorer") == L"0" && !KeyExists(HelperKey(kOwnId)) &&
           !KeyExists(HelperKey(kOwnId), KEY_WOW64_32KEY);
  }));
  EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kHelperList), before64);
  EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kHelperList, KEY_WOW64_32KEY), before32);
}

// The report's lines on the program's own helper, one per view, and on Enhanced Protected Mode.
TEST_F(DebugWindowEndToEnd, TheReportSaysEachViewsStateAndWhenEnhancedProtectedModeIsOn) {
  const std::wstring exe = ProgramUnderTest::ExecutablePath();
  const std::wstring dll32 = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"brwhook32.dll";
  SetDefault(ClassKey(kRealHelperId) + L"\\InprocServer32", L"D:\\Other\\brwhook.dll");
  SetDefault(ClassKey(kRealHelperId) + L"\\InprocServer32", dll32, KEY_WOW64_32KEY);
  SetDefault(HelperKey(kRealHelperId), L"", KEY_WOW64_32KEY);
  ASSERT_NO_FATAL_FAILURE(SetIsolation(L"PMEM"));
  StartProgram();
  const HWND debug = OpenDiagnostics();
  ASSERT_NE(debug, nullptr);

  const std::wstring report = TextOf(GetDlgItem(debug, IDC_txtDebug));
  const std::wstring expected[] = {
      L"\r\nInternet Explorer helper, 64-bit tabs: Class Registered = True (every user, another installation: "
      L"D:\\Other\\brwhook.dll), Listed = False; not covered: not in the helper list (\"Block IE 5 and higher\" "
      L"adds it)\r\n",
      L"\r\nInternet Explorer helper, 32-bit tabs: Class Registered = True (every user: " + dll32 +
          L"), Listed = True\r\n",
      L"\r\nEnhanced Protected Mode = True (32-bit tabs); not covered: the tabs it protects do not load the helper, "
      L"and their pop-ups are not blocked\r\n",
  };
  for (const auto& line : expected) {
    EXPECT_NE(report.find(line), std::wstring::npos) << ::testing::PrintToString(report);
  }
}

}  // namespace
}  // namespace dav::testing
