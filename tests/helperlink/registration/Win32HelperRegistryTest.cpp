// The helper registration on the real registry (under Wine): in keys of the test's own below
// HKEY_CURRENT_USER, and in Internet Explorer's real helper lists and class registrations of both
// registry views, read whole before and after ("Block IE 5 and higher" and "Fix Registration" change
// only the helper's own keys); and the atomic writing of the debug file.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeShell.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/registration/HelperCommands.h"
#include "helperlink/registration/HelperRegistry.h"
#include "helperlink/registration/Win32HelperRegistry.h"
#include "platform/win32/AtomicTextFile.h"
#include "support/registry/HelperClassRegistration.h"
#include "wine/MadeKey.h"
#include "wine/RegistrySnapshot.h"

namespace dav {
namespace {

using namespace dav::testing;

constexpr wchar_t kOwnId[] = L"{5B0B1C2D-0000-4000-8000-00000000D0A1}";
constexpr wchar_t kForeignId[] = L"{5B0B1C2D-0000-4000-8000-00000000D0A2}";

class Win32HelperRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    subkey_ = L"Software\\DavOdAveduzeTests\\HelperRegistry-" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str());
    root_ = L"HKEY_CURRENT_USER\\" + subkey_;
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DavOdAveduzeTests");  // only when nothing else is left there
  }

  void SetDefault(const std::wstring& relative, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (subkey_ + L"\\" + relative).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  bool Exists(const std::wstring& relative) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (subkey_ + L"\\" + relative).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  HelperPlaces Places() const {
    HelperPlaces places;
    places.helperList = root_ + L"\\Browser Helper Objects";
    places.classesRoot = root_ + L"\\Classes";
    places.machineClasses = root_ + L"\\Machine";
    places.userClasses = root_ + L"\\User";
    return places;
  }

  std::wstring subkey_;
  std::wstring root_;
  ScriptedPrompts prompts_;
  RecordingErrorReporter errors_;
  Win32HelperRegistry keys_{prompts_, errors_};
};

TEST_F(Win32HelperRegistryTest, SwitchReadsTheProgIdAndAddsAndRemovesTheEntry) {
  HelperRegistry registry(keys_, Places());
  registry.SetHelperEnabled(true);  // the ProgID is not registered: nothing happens
  EXPECT_FALSE(Exists(L"Browser Helper Objects"));

  SetDefault(L"Classes\\BrowserHookLib.BrowserHook\\Clsid", kOwnId);
  EXPECT_EQ(registry.GetClassIdFromProgID(kHelperProgId), kOwnId);
  registry.SetHelperEnabled(true);
  EXPECT_TRUE(Exists(std::wstring(L"Browser Helper Objects\\") + kOwnId));
  EXPECT_EQ(registry.GetBHOs(), std::vector<std::wstring>{kOwnId});
  EXPECT_TRUE(registry.CanChangeHelperList());

  registry.SetHelperEnabled(false);
  EXPECT_FALSE(Exists(std::wstring(L"Browser Helper Objects\\") + kOwnId));
  EXPECT_TRUE(Exists(L"Browser Helper Objects"));
  EXPECT_TRUE(registry.GetBHOs().empty());
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(Win32HelperRegistryTest, ClassNamesServerFilesAndDeletion) {
  HelperRegistry registry(keys_, Places());
  SetDefault(std::wstring(L"Browser Helper Objects\\") + kForeignId, L"");
  SetDefault(std::wstring(L"Browser Helper Objects\\") + kOwnId, L"");
  SetDefault(std::wstring(L"Classes\\CLSID\\") + kForeignId, L"Other.Helper");
  SetDefault(std::wstring(L"Classes\\CLSID\\") + kForeignId + L"\\LocalServer32", L"C:\\Other Maker\\other.exe");
  SetDefault(std::wstring(L"Classes\\CLSID\\") + kOwnId + L"\\InprocServer32", L"C:\\Dav\\brwhook.dll");

  const auto ids = registry.GetBHOs();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(registry.getBHOClassName(kForeignId), L"Other.Helper");
  EXPECT_EQ(registry.getBHOClassName(kOwnId), L"");
  EXPECT_EQ(registry.GetHelperLocation(kForeignId), L"C:\\Other Maker\\other.exe");
  EXPECT_EQ(registry.GetHelperLocation(kOwnId), L"C:\\Dav\\brwhook.dll");

  EXPECT_TRUE(registry.DeleteHelperKey(kForeignId));
  EXPECT_FALSE(Exists(std::wstring(L"Browser Helper Objects\\") + kForeignId));
  EXPECT_TRUE(Exists(std::wstring(L"Classes\\CLSID\\") + kForeignId));
  EXPECT_EQ(registry.GetBHOs(), std::vector<std::wstring>{kOwnId});
  EXPECT_FALSE(registry.DeleteHelperKey(kForeignId));
}

TEST_F(Win32HelperRegistryTest, MissingKeysReadAsNothing) {
  for (const RegistryView view : kBothRegistryViews) {
    EXPECT_FALSE(keys_.DefaultValue(root_ + L"\\Nothing", view).has_value());
    EXPECT_FALSE(keys_.NumberValue(root_ + L"\\Nothing", L"Value", view).has_value());
    EXPECT_FALSE(keys_.SubkeyNames(root_ + L"\\Nothing", view).has_value());
    EXPECT_FALSE(keys_.OpenKey(root_ + L"\\Nothing", false, view));
    EXPECT_FALSE(keys_.SetNumberValue(root_ + L"\\Nothing", L"Value", 1, view));
    EXPECT_FALSE(keys_.DeleteSubkey(root_ + L"\\Nothing", L"Child", view));
    EXPECT_FALSE(keys_.DefaultValue(L"HKEY_NOWHERE\\Key", view).has_value());
    // A key that does not exist yet may be created where its parent may be changed.
    EXPECT_TRUE(keys_.CanWrite(root_ + L"\\Nothing\\Below", view));
  }
  EXPECT_TRUE(prompts_.shown.empty());
}

// Internet Explorer's real helper lists and the class registrations, machine and user, in both
// views: "Block IE 5 and higher" and "Fix Registration" as the program does them. The program
// writes classes only in the 32-bit view (the 64-bit ones are regsvr32's, whose whole footprint the
// helper's registration test compares); of the machine's 64-bit classes, thousands of keys that take
// minutes to read under Wine, the helper's own keys are read.
const std::wstring kHelperClassPath = std::wstring(L"Software\\Classes\\") + HelperClassKey();
const std::wstring kHelperProgIdPath = std::wstring(L"Software\\Classes\\") + kHelperProgId;
const std::vector<RegistryRoot> kRoots = {
    {HKEY_LOCAL_MACHINE, L"HKLM64\\CLSID\\{0E29C8D6-A299-409E-BC29-4A53CF631E1F}", kHelperClassPath.c_str(),
     KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM64\\BrowserHookLib.BrowserHook", kHelperProgIdPath.c_str(), KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM32", L"Software\\Classes", KEY_WOW64_32KEY},
    {HKEY_CURRENT_USER, L"HKCU64", L"Software\\Classes", KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, L"HKCU32", L"Software\\Classes", KEY_WOW64_32KEY},
    {HKEY_LOCAL_MACHINE, L"BHO64", kHelperListSubkey, KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"BHO32", kHelperListSubkey, KEY_WOW64_32KEY},
};
constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
const std::wstring kInsideProgramFiles = L"C:\\Program Files\\Dav Od Aveduze Registration Test";

RegistrySnapshot Take() { return TakeRegistrySnapshot(kRoots); }

// The helper's own keys: its class, its ProgID and its entries in the helper lists.
RegistrySnapshot Filtered(const RegistrySnapshot& snapshot, bool ours) {
  const std::wstring clsid = UpperCase(kHelperClsid);
  return FilteredSnapshot(
      snapshot, {L"\\CLSID\\" + clsid, L"\\BROWSERHOOKLIB.BROWSERHOOK", L"BHO64\\" + clsid, L"BHO32\\" + clsid},
      ours);
}

// The list entry's NoExplorer value as the snapshot holds it; nothing when the entry is missing.
std::optional<RegistryValue> NoExplorer(const RegistrySnapshot& snapshot, const wchar_t* list) {
  const auto entry = snapshot.find(std::wstring(list) + L"\\" + UpperCase(kHelperClsid));
  if (entry == snapshot.end()) return std::nullopt;
  const auto value = entry->second.find(L"NOEXPLORER");
  return value == entry->second.end() ? RegistryValue{REG_NONE, {}} : value->second;
}
const RegistryValue kOne{REG_DWORD, {1, 0, 0, 0}};

std::wstring ServerIn(HKEY root, REGSAM view) {
  return ReadRegistryText(root, L"Software\\Classes\\" + HelperServerKey(), nullptr, view);
}

class RealHelperLists : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveOwnKeys();  // what a run ended by force may have left
    for (const REGSAM view : kViews) {
      // The user's class container, which the program's own registration makes at every start.
      HKEY container = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID", 0, nullptr, 0, KEY_READ | view,
                                nullptr, &container, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(container);
      // Internet Explorer's helper list of the view, where the prefix has none.
      lists_.push_back(std::make_unique<MadeKey>(HKEY_LOCAL_MACHINE, kHelperListSubkey, view));
    }
  }
  void TearDown() override {
    RemoveOwnKeys();
    lists_.clear();
  }
  static void RemoveOwnKeys() {
    for (const REGSAM view : kViews) {
      RemoveHelperClass(HKEY_LOCAL_MACHINE, view);
      RemoveHelperClass(HKEY_CURRENT_USER, view);
      const std::wstring entry = std::wstring(kHelperListSubkey) + L"\\" + kHelperClsid;
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, entry.c_str(), view, 0);
    }
  }
  HelperRegistry Registry(const std::wstring& folder) {
    HelperPlaces places;
    places.programFolder = folder;
    return HelperRegistry(keys_, places);
  }

  ScriptedPrompts prompts_;
  RecordingErrorReporter errors_;
  Win32HelperRegistry keys_{prompts_, errors_};
  std::vector<std::unique_ptr<MadeKey>> lists_;
};

TEST_F(RealHelperLists, TheOptionSwitchesTheEntryInBothViewsWithNoExplorerAndNothingElse) {
  // The 64-bit helper registered as regsvr32 does it: its ProgID names the class.
  ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, kInsideProgramFiles + L"\\brwhook.dll"));
  const RegistrySnapshot before = Take();
  ASSERT_GT(before.size(), 3u);
  HelperRegistry registry = Registry(kInsideProgramFiles);

  registry.SetHelperEnabled(true);
  const RegistrySnapshot on = Take();
  EXPECT_TRUE(Filtered(on, false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(on, false));
  EXPECT_EQ(NoExplorer(on, L"BHO64"), kOne);
  EXPECT_EQ(NoExplorer(on, L"BHO32"), kOne);
  EXPECT_TRUE(registry.OwnHelperState(RegistryView::Bits64).listed);
  EXPECT_TRUE(registry.OwnHelperState(RegistryView::Bits32).listed);

  registry.SetHelperEnabled(false);
  const RegistrySnapshot off = Take();
  EXPECT_TRUE(off == before) << SnapshotDifferences(before, off);
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(RealHelperLists, UncheckingLeavesTheEntryOfAViewWhoseMachineClassIsAnotherInstallations) {
  ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, kInsideProgramFiles + L"\\brwhook.dll"));
  ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"C:\\Program Files\\Other Copy\\brwhook32.dll"));
  HelperRegistry registry = Registry(kInsideProgramFiles);
  registry.SetHelperEnabled(true);
  const RegistrySnapshot on = Take();

  registry.SetHelperEnabled(false);
  const RegistrySnapshot off = Take();
  EXPECT_EQ(NoExplorer(off, L"BHO64"), std::nullopt);
  EXPECT_EQ(NoExplorer(off, L"BHO32"), kOne);
  const std::wstring entry64 = L"BHO64\\" + UpperCase(kHelperClsid);
  EXPECT_TRUE(Filtered(off, false) == Filtered(on, false));
  EXPECT_EQ(off.size() + 1, on.size());
  EXPECT_EQ(off.count(entry64), 0u);
}

// "Fix Registration": regsvr32 (played by the test) registers the 64-bit helper; the program writes
// the 32-bit helper's class in the 32-bit view itself, where the helper's own registration would:
// machine-wide from Program Files, for the user alone from any other folder.
TEST_F(RealHelperLists, FixRegistrationWritesThe32BitClassInThe32BitViewAndListsBothViews) {
  const struct {
    std::wstring folder;
    HKEY root;
    HKEY otherRoot;
  } cases[] = {{kInsideProgramFiles, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER},
               {L"C:\\Dav Od Aveduze Registration Test", HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder.begin(), c.folder.end()));
    const std::wstring dll64 = c.folder + L"\\brwhook.dll";
    const std::wstring dll32 = c.folder + L"\\brwhook32.dll";
    // The 64-bit class machine-wide in both cases: Wine's HKEY_CLASSES_ROOT, where the option finds
    // the ProgID, shows only the machine's classes.
    ASSERT_TRUE(WriteHelperClass(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, dll64));
    const RegistrySnapshot before = Take();
    HelperRegistry registry = Registry(c.folder);
    FakeShell shell;
    shell.existingFiles.insert(dll32);
    HelperCommands commands(HelperCommandServices{registry, prompts_, shell, errors_, L"Title", c.folder,
                                                  L"C:\\windows\\system32", {}});

    commands.FixRegistration();

    const RegistrySnapshot after = Take();
    EXPECT_TRUE(Filtered(after, false) == Filtered(before, false))
        << SnapshotDifferences(Filtered(before, false), Filtered(after, false));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.startArguments[0], L"\"" + dll64 + L"\"");
    EXPECT_EQ(ServerIn(c.root, KEY_WOW64_32KEY), dll32);
    EXPECT_EQ(ReadRegistryText(c.root, L"Software\\Classes\\" + HelperServerKey(), L"ThreadingModel", KEY_WOW64_32KEY),
              L"Apartment");
    EXPECT_EQ(ServerIn(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY), dll64);  // left as regsvr32 wrote it
    EXPECT_EQ(ServerIn(c.otherRoot, KEY_WOW64_32KEY), L"<missing>");
    EXPECT_EQ(NoExplorer(after, L"BHO64"), kOne);
    EXPECT_EQ(NoExplorer(after, L"BHO32"), kOne);
    EXPECT_TRUE(errors_.reports.empty());
    RemoveOwnKeys();
  }
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(AtomicTextFile, ReplacesTheFileWithExactlyTheTextAndLeavesNoTemporaryFile) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"dav-debug-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  ReplaceAnsiTextFile(path, L"old text that is longer than the new one");
  ReplaceAnsiTextFile(path, L"Line one\r\nLine two\tend");
  EXPECT_EQ(ReadBytes(path), "Line one\r\nLine two\tend");
  ReplaceAnsiTextFile(path, L"");
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(GetFileAttributesW((path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(path.c_str());
  EXPECT_THROW(ReplaceAnsiTextFile(std::wstring(folder) + L"no-such-folder-dav\\debug.txt", L"x"), std::runtime_error);
}

}  // namespace
}  // namespace dav
