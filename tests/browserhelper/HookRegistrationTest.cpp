// What regsvr32 and regsvr32 /u do with brwhook.dll: every class registration of the machine and of
// the user, in both registry views, and Internet Explorer's helper lists are read before and after;
// everything that is not the helper's own comes out byte-identical, unregistering leaves none of
// the helper's keys, and another installation's registration for every user stays. The 32-bit
// helper's registration is run here with its view as a parameter, by the same code, since its DLL
// cannot be loaded on this machine; and its Program Files rule with the answers a 32-bit process
// gets.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "MadeKey.h"
#include "ProgramUnderTest.h"
#include "RegistrySnapshot.h"
#include "TestProcessStart.h"
#include "browserhelper/HookClass.h"
#include "browserhelper/HookRegistration.h"
#include "platform/win32/Win32MachineWidePlace.h"
#include "support/registry/HelperClassKeys.h"
#include "support/registry/HelperClassRegistration.h"

namespace dav::testing {
namespace {

using Snapshot = RegistrySnapshot;

const std::vector<RegistryRoot> kRoots = {
    {HKEY_LOCAL_MACHINE, L"HKLM64", L"Software\\Classes", KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM32", L"Software\\Classes", KEY_WOW64_32KEY},
    {HKEY_CURRENT_USER, L"HKCU64", L"Software\\Classes", KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, L"HKCU32", L"Software\\Classes", KEY_WOW64_32KEY},
    {HKEY_LOCAL_MACHINE, L"BHO64", hook::kHelperListKey, KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"BHO32", hook::kHelperListKey, KEY_WOW64_32KEY},
};

Snapshot Take() { return TakeRegistrySnapshot(kRoots); }

// Only the helper's keys, wherever they may lie (its class and ProgID below each root and view, its
// list entries), whoever's they are: cheap enough to read after every step.
const std::wstring kClassPath = std::wstring(L"Software\\Classes\\CLSID\\") + hook::kHookClsid;
const std::wstring kProgIdPath = std::wstring(L"Software\\Classes\\") + hook::kHookProgId;
const std::wstring kEntryPath = std::wstring(hook::kHelperListKey) + L"\\" + hook::kHookClsid;
const std::vector<RegistryRoot> kHelperKeys = {
    {HKEY_LOCAL_MACHINE, L"HKLM64\\CLSID", kClassPath.c_str(), KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM32\\CLSID", kClassPath.c_str(), KEY_WOW64_32KEY},
    {HKEY_CURRENT_USER, L"HKCU64\\CLSID", kClassPath.c_str(), KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, L"HKCU32\\CLSID", kClassPath.c_str(), KEY_WOW64_32KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM64\\PROGID", kProgIdPath.c_str(), KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM32\\PROGID", kProgIdPath.c_str(), KEY_WOW64_32KEY},
    {HKEY_CURRENT_USER, L"HKCU64\\PROGID", kProgIdPath.c_str(), KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, L"HKCU32\\PROGID", kProgIdPath.c_str(), KEY_WOW64_32KEY},
    {HKEY_LOCAL_MACHINE, L"BHO64", kEntryPath.c_str(), KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"BHO32", kEntryPath.c_str(), KEY_WOW64_32KEY},
};
Snapshot TakeHelperKeys() { return TakeRegistrySnapshot(kHelperKeys); }

// The helper's own keys: its class, its ProgID and its entries in the helper lists.
Snapshot Filtered(const Snapshot& snapshot, bool ours) {
  const std::wstring clsid = UpperCase(hook::kHookClsid);
  return FilteredSnapshot(snapshot,
                          {L"\\CLSID\\" + clsid, L"\\BROWSERHOOKLIB.BROWSERHOOK", L"BHO64\\" + clsid, L"BHO32\\" + clsid},
                          ours);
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

// A folder's or file's long name, for comparing the system's answers.
std::wstring LongName(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2] = {};
  const DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 2);
  return length == 0 || length >= MAX_PATH * 2 ? path : std::wstring(buffer, length);
}

std::wstring ReadText(HKEY root, REGSAM view, const std::wstring& key, const wchar_t* name) {
  return ReadRegistryText(root, L"Software\\Classes\\" + key, name, view);
}

// The user's class containers of both views, which the program's own registration makes at every
// start.
void MakeUserClassContainer() {
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY container = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID", 0, nullptr, 0, KEY_READ | view, nullptr,
                              &container, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(container);
  }
}

// Every value the helper's registration writes, read back from one root and view.
void ExpectClassEntries(HKEY root, REGSAM view, const std::wstring& dll) {
  const std::wstring clsid = std::wstring(L"CLSID\\") + hook::kHookClsid;
  const struct {
    std::wstring key;
    const wchar_t* name;
    std::wstring value;
  } expected[] = {
      {clsid, nullptr, L"BrowserHookLib.BrowserHook"},
      {clsid + L"\\InprocServer32", nullptr, dll},
      {clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {clsid + L"\\ProgID", nullptr, L"BrowserHookLib.BrowserHook"},
      {L"BrowserHookLib.BrowserHook", nullptr, L"BrowserHookLib.BrowserHook"},
      {L"BrowserHookLib.BrowserHook\\Clsid", nullptr, hook::kHookClsid},
  };
  for (const auto& entry : expected) {
    EXPECT_EQ(ReadText(root, view, entry.key, entry.name), entry.value)
        << std::string(entry.key.begin(), entry.key.end());
  }
}

// Internet Explorer's helper lists of both views, made for the test where the prefix has none (and
// removed again).
struct HelperListPresent {
  MadeKey list64{HKEY_LOCAL_MACHINE, hook::kHelperListKey, KEY_WOW64_64KEY};
  MadeKey list32{HKEY_LOCAL_MACHINE, hook::kHelperListKey, KEY_WOW64_32KEY};
};

std::wstring EntryPath() { return std::wstring(hook::kHelperListKey) + L"\\" + hook::kHookClsid; }

bool HelperListed(REGSAM view = KEY_WOW64_64KEY) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, EntryPath().c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The entry's NoExplorer value (REG_DWORD); nothing when it is missing or of another type.
std::optional<DWORD> NoExplorer(REGSAM view) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, EntryPath().c_str(), L"NoExplorer",
                   RRF_RT_REG_DWORD | (view == KEY_WOW64_32KEY ? RRF_SUBKEY_WOW6432KEY : RRF_SUBKEY_WOW6464KEY),
                   nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// A list entry as another installation's setup writes it.
void WriteListEntry(REGSAM view) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, EntryPath().c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(key, L"NoExplorer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegCloseKey(key);
}

class HookRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RemoveProgramSettings();
  }
  void TearDown() override {
    RemoveProgramSettings();
    // What a failed test left of the helper's own keys.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      RemoveHelperClass(HKEY_LOCAL_MACHINE, view);
      RemoveHelperClass(HKEY_CURRENT_USER, view);
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, EntryPath().c_str(), view, 0);
    }
    CoUninitialize();
  }
  HelperListPresent list_;
};

TEST_F(HookRegistration, Regsvr32AndItsUndoTouchOnlyTheHelpersOwnKeys) {
  const std::wstring dll = BesideTheProgram(L"brwhook.dll");
  const Snapshot before = Take();
  ASSERT_GT(before.size(), 100u);
  ASSERT_TRUE(Filtered(before, true).empty()) << SnapshotDifferences({}, Filtered(before, true));

  ASSERT_EQ(RunRegsvr32(L"/s \"" + dll + L"\""), 0u);
  const Snapshot registered = Take();
  EXPECT_TRUE(Filtered(registered, false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(registered, false));
  ExpectClassEntries(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, dll);
  EXPECT_TRUE(HelperListed()) << "\"Block IE 5 and higher\" is on when never stored";
  EXPECT_EQ(NoExplorer(KEY_WOW64_64KEY), 1u) << "Windows Explorer must not load the helper";
  EXPECT_FALSE(HelperListed(KEY_WOW64_32KEY)) << "the 64-bit helper registers in its own view only";

  // The browser's way of creating it: in-process activation from the registration just written.
  IObjectWithSite* helper = nullptr;
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(hook::kHookClsid, &clsid), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectWithSite,
                             reinterpret_cast<void**>(&helper)), S_OK);
  if (helper) helper->Release();
  CoFreeUnusedLibrariesEx(0, 0);

  ASSERT_EQ(RunRegsvr32(L"/u /s \"" + dll + L"\""), 0u);
  const Snapshot removed = Take();
  EXPECT_TRUE(Filtered(removed, false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(removed, false));
  EXPECT_TRUE(Filtered(removed, true).empty()) << SnapshotDifferences({}, Filtered(removed, true));
}

TEST_F(HookRegistration, WithTheOptionOffTheHelperIsNotListed) {
  WriteProgramSetting(L"chkInternetExplorer", L"0");
  const std::wstring dll = BesideTheProgram(L"brwhook.dll");
  ASSERT_EQ(RunRegsvr32(L"/s \"" + dll + L"\""), 0u);
  EXPECT_FALSE(HelperListed());
  ExpectClassEntries(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, dll);
  ASSERT_EQ(RunRegsvr32(L"/u /s \"" + dll + L"\""), 0u);
  EXPECT_TRUE(Filtered(Take(), true).empty());
}

TEST_F(HookRegistration, ThePerUserRegistrationIsRemovedByRegsvr32UndoToo) {
  const std::wstring dll = BesideTheProgram(L"brwhook.dll");
  ASSERT_NO_FATAL_FAILURE(MakeUserClassContainer());
  const Snapshot before = Take();
  // What registering writes for a user without administrator rights.
  ASSERT_TRUE(WriteHelperClass(HKEY_CURRENT_USER, KEY_WOW64_64KEY, dll));
  ExpectClassEntries(HKEY_CURRENT_USER, KEY_WOW64_64KEY, dll);
  EXPECT_TRUE(Filtered(Take(), false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(Take(), false));

  ASSERT_EQ(RunRegsvr32(L"/u /s \"" + dll + L"\""), 0u);
  EXPECT_TRUE(Filtered(Take(), true).empty()) << SnapshotDifferences({}, Filtered(Take(), true));
}

// The same DLL in the build tree, a folder its user can change: regsvr32 registers it for that
// user alone, even where the machine's classes may be written; the helper list names it as the
// option would (a class no other user has).
TEST_F(HookRegistration, OutsideProgramFilesRegsvr32RegistersForTheUserAlone) {
  const std::wstring exe = ProgramUnderTest::BuildTreePath();
  const std::wstring dll = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"brwhook.dll";
  ASSERT_EQ(dll.rfind(L"C:\\Program Files", 0), std::wstring::npos) << "the test needs a DLL outside Program Files";
  ASSERT_NO_FATAL_FAILURE(MakeUserClassContainer());
  const Snapshot before = Take();

  ASSERT_EQ(RunRegsvr32(L"/s \"" + dll + L"\""), 0u);
  ExpectClassEntries(HKEY_CURRENT_USER, KEY_WOW64_64KEY, dll);
  const std::wstring server = std::wstring(L"CLSID\\") + hook::kHookClsid + L"\\InprocServer32";
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, server, nullptr), L"<missing>");
  EXPECT_TRUE(HelperListed());
  EXPECT_TRUE(Filtered(Take(), false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(Take(), false));

  ASSERT_EQ(RunRegsvr32(L"/u /s \"" + dll + L"\""), 0u);
  EXPECT_TRUE(Filtered(Take(), true).empty()) << SnapshotDifferences({}, Filtered(Take(), true));
}

// brwhook32.dll's own registration (its DllRegisterServer and DllUnregisterServer), run from this
// 64-bit process with the 32-bit view as the parameter: its class lies in the 32-bit view only, its
// list entry in the 32-bit list with NoExplorer, and unregistering takes all of it again.
TEST_F(HookRegistration, The32BitHelpersRegistrationLiesInThe32BitViewOnly) {
  const std::wstring dll = BesideTheProgram(L"brwhook32.dll");
  const Snapshot before = Take();
  ASSERT_TRUE(Filtered(before, true).empty()) << SnapshotDifferences({}, Filtered(before, true));

  ASSERT_EQ(hook::RegisterHook(dll, KEY_WOW64_32KEY), S_OK);
  ExpectClassEntries(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, dll);
  const std::wstring server = std::wstring(L"CLSID\\") + hook::kHookClsid + L"\\InprocServer32";
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, server, nullptr), L"<missing>");
  EXPECT_TRUE(HelperListed(KEY_WOW64_32KEY));
  EXPECT_EQ(NoExplorer(KEY_WOW64_32KEY), 1u);
  EXPECT_FALSE(HelperListed(KEY_WOW64_64KEY));
  EXPECT_TRUE(Filtered(Take(), false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(Take(), false));

  ASSERT_EQ(hook::UnregisterHook(dll, KEY_WOW64_32KEY), S_OK);
  const Snapshot removed = Take();
  EXPECT_TRUE(removed == before) << SnapshotDifferences(before, removed);
}

// Unregistering takes only what names this DLL's file: another installation's registration for
// every user (its class naming its own file, and the list entry its class needs) stays, in either
// view; this installation's per-user class goes.
TEST_F(HookRegistration, UnregisteringLeavesAnotherInstallationsRegistration) {
  const struct {
    REGSAM view;
    const wchar_t* file;
  } cases[] = {{KEY_WOW64_64KEY, L"brwhook.dll"}, {KEY_WOW64_32KEY, L"brwhook32.dll"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view");
    const std::wstring dll = BesideTheProgram(c.file);
    const std::wstring other = std::wstring(L"C:\\Program Files\\Other Copy\\") + c.file;
    ASSERT_NO_FATAL_FAILURE(MakeUserClassContainer());
    ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, c.view, other));
    ASSERT_NO_FATAL_FAILURE(WriteListEntry(c.view));
    const Snapshot before = TakeHelperKeys();

    // This installation's own registration for every user would overwrite the other's class; for
    // the user alone it lies beside it.
    ASSERT_TRUE(WriteHelperClass(HKEY_CURRENT_USER, c.view, dll));
    ASSERT_EQ(hook::UnregisterHook(dll, c.view), S_OK);
    EXPECT_TRUE(TakeHelperKeys() == before) << SnapshotDifferences(before, TakeHelperKeys());
    EXPECT_EQ(HelperClassServer(HKEY_LOCAL_MACHINE, c.view), other);
    EXPECT_EQ(HelperClassServer(HKEY_CURRENT_USER, c.view), std::nullopt);

    // The same once more with the name written in other letters: it names this file all the same.
    std::wstring shouted = dll;
    for (auto& ch : shouted) ch = static_cast<wchar_t>(towupper(ch));
    ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, c.view, shouted));
    ASSERT_EQ(hook::UnregisterHook(dll, c.view), S_OK);
    EXPECT_EQ(HelperClassServer(HKEY_LOCAL_MACHINE, c.view), std::nullopt);
    EXPECT_FALSE(HelperListed(c.view));
  }
  EXPECT_TRUE(TakeHelperKeys().empty()) << SnapshotDifferences({}, TakeHelperKeys());
}

TEST_F(HookRegistration, Regsvr32UndoLeavesAnotherInstallationsMachineWideRegistration) {
  const std::wstring other = L"C:\\Program Files\\Other Copy\\brwhook.dll";
  ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, other));
  ASSERT_NO_FATAL_FAILURE(WriteListEntry(KEY_WOW64_64KEY));
  const Snapshot before = TakeHelperKeys();
  ASSERT_EQ(RunRegsvr32(L"/u /s \"" + BesideTheProgram(L"brwhook.dll") + L"\""), 0u);
  EXPECT_TRUE(TakeHelperKeys() == before) << SnapshotDifferences(before, TakeHelperKeys());
}

// brwhook32.dll's place rule as a 32-bit process on 64-bit Windows sees it: FOLDERID_ProgramFiles
// and FOLDERID_ProgramFilesX86 name the 32-bit folder, FOLDERID_ProgramFilesX64 answers nothing,
// and only the registry's 64-bit view (ProgramW6432Dir) names the 64-bit folder, where the setup
// puts both DLLs.
TEST(HelperPlaceRule, As32BitProcessSeesItTheDllInThe64BitProgramFilesRegistersForEveryUser) {
  const ProgramFilesAnswers own = AskForProgramFiles();
  ASSERT_TRUE(own.programFilesX64.has_value()) << "this test program is a 64-bit process";
  ASSERT_TRUE(own.registered64Bit.has_value()) << "the registry's 64-bit view names the 64-bit folder";
  EXPECT_EQ(LongName(*own.registered64Bit), LongName(*own.programFilesX64));
  ASSERT_TRUE(own.programFilesX86.has_value());

  ProgramFilesAnswers as32Bit;
  as32Bit.programFiles = own.programFilesX86;
  as32Bit.programFilesX86 = own.programFilesX86;
  as32Bit.registered64Bit = own.registered64Bit;
  const std::wstring dll32 = BesideTheProgram(L"brwhook32.dll");
  ASSERT_EQ(LongName(dll32).rfind(LongName(*own.programFilesX64) + L"\\", 0), 0u) << "the setup's place";

  EXPECT_TRUE(LiesInsideProgramFiles(dll32, as32Bit));
  // Without the registry's answer a 32-bit process would take the 64-bit folder for any other one.
  ProgramFilesAnswers knownFoldersOnly = as32Bit;
  knownFoldersOnly.registered64Bit.reset();
  EXPECT_FALSE(LiesInsideProgramFiles(dll32, knownFoldersOnly));
  // The 32-bit folder counts as well; the build tree, a folder its user can change, does not.
  EXPECT_TRUE(LiesInsideProgramFiles(*own.programFilesX86 + L"\\Dav Od Aveduze\\brwhook32.dll", as32Bit));
  const std::wstring exe = ProgramUnderTest::BuildTreePath();
  EXPECT_FALSE(LiesInsideProgramFiles(exe.substr(0, exe.find_last_of(L'\\') + 1) + L"brwhook32.dll", as32Bit));
}

}  // namespace
}  // namespace dav::testing
