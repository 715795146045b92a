// What regsvr32 and regsvr32 /u do with brwhook.dll: every class registration of the machine and of
// the user, in both registry views, and Internet Explorer's helper list are read before and after;
// everything that is not the helper's own comes out byte-identical, and unregistering leaves none
// of the helper's keys. The entries the 32-bit helper writes in the 32-bit view are pinned here,
// written by the same code, since its DLL cannot be loaded on this machine.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "RegistrySnapshot.h"
#include "browserhelper/HookClass.h"
#include "browserhelper/HookRegistration.h"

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
  std::wstring commandLine = L"regsvr32.exe " + arguments;
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 0xFFFFFFFF;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0xFFFFFFFE;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

std::wstring ReadText(HKEY root, REGSAM view, const std::wstring& key, const wchar_t* name) {
  return ReadRegistryText(root, L"Software\\Classes\\" + key, name, view);
}

// The user's class container, which the program's own registration makes at every start.
void MakeUserClassContainer() {
  HKEY container = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID", 0, nullptr, 0, KEY_READ, nullptr,
                            &container, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(container);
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

// Internet Explorer's helper list, made for the test when the prefix has none (and removed again).
class HelperListPresent {
 public:
  HelperListPresent() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, hook::kHelperListKey, 0, nullptr, 0, KEY_READ, nullptr, &key,
                        &disposition) == ERROR_SUCCESS) {
      RegCloseKey(key);
      created_ = disposition == REG_CREATED_NEW_KEY;
    }
  }
  ~HelperListPresent() {
    if (created_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, hook::kHelperListKey);
  }

 private:
  bool created_ = false;
};

bool HelperListed() {
  HKEY key = nullptr;
  const std::wstring path = std::wstring(hook::kHelperListKey) + L"\\" + hook::kHookClsid;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class HookRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RemoveProgramSettings();
  }
  void TearDown() override {
    RemoveProgramSettings();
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
  ASSERT_TRUE(hook::WriteHookClass(HKEY_CURRENT_USER, KEY_WOW64_64KEY, dll));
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

TEST_F(HookRegistration, The32BitHelpersEntriesLieInThe32BitViewOnly) {
  const std::wstring dll = BesideTheProgram(L"brwhook32.dll");
  const Snapshot before = Take();
  ASSERT_TRUE(hook::WriteHookClass(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, dll));
  ExpectClassEntries(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, dll);
  const std::wstring server = std::wstring(L"CLSID\\") + hook::kHookClsid + L"\\InprocServer32";
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, server, nullptr), L"<missing>");
  EXPECT_TRUE(Filtered(Take(), false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(Take(), false));

  hook::RemoveHookClass(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
  EXPECT_TRUE(Filtered(Take(), true).empty()) << SnapshotDifferences({}, Filtered(Take(), true));
}

}  // namespace
}  // namespace dav::testing
