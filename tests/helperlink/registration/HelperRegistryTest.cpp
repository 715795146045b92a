// The helper's registration with Internet Explorer against an in-memory registry: the class id
// of a ProgID, the switch behind "Block IE 5 and higher", and the helper list as the diagnostics
// dialog reads it.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "fakes/MemoryRegistryKeys.h"
#include "helperlink/registration/HelperRegistry.h"

namespace dav {
namespace {

using testing::MemoryRegistryKeys;

const std::wstring kList(kHelperListKey);
constexpr wchar_t kOwnId[] = L"{11111111-2222-3333-4444-555555555555}";
constexpr wchar_t kForeignId[] = L"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

std::wstring ClassKey(const std::wstring& id) { return L"HKEY_CLASSES_ROOT\\CLSID\\" + id; }
std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}
void RegisterOwnProgId(MemoryRegistryKeys& keys) {
  keys.Add(L"HKEY_CLASSES_ROOT\\BrowserHookLib.BrowserHook\\Clsid", kOwnId);
}

TEST(HelperRegistry, ClassIdOfAProgIdIsTheDefaultValueOfItsClsidKey) {
  MemoryRegistryKeys keys;
  HelperRegistry registry(keys);
  EXPECT_EQ(registry.GetClassIdFromProgID(kHelperProgId), L"");
  keys.Add(L"HKEY_CLASSES_ROOT\\BrowserHookLib.BrowserHook\\Clsid");  // the key without its value
  EXPECT_EQ(registry.GetClassIdFromProgID(kHelperProgId), L"");
  RegisterOwnProgId(keys);
  EXPECT_EQ(registry.GetClassIdFromProgID(kHelperProgId), kOwnId);
  EXPECT_EQ(registry.GetClassIdFromProgID(L"Other.Thing"), L"");
}

TEST(HelperRegistry, CreateHelperKeyOpensOrCreatesTheEntry) {
  MemoryRegistryKeys keys;
  HelperRegistry registry(keys);
  EXPECT_FALSE(registry.CreateHelperKey(kOwnId, false));
  EXPECT_FALSE(keys.Exists(kList + L"\\" + kOwnId));
  EXPECT_TRUE(registry.CreateHelperKey(kOwnId, true));
  EXPECT_TRUE(keys.Exists(kList + L"\\" + kOwnId));
  EXPECT_TRUE(registry.CreateHelperKey(kOwnId, false));
}

struct SwitchCase {
  const char* name;
  bool progIdRegistered;
  bool writable;
  bool entryBefore;
  bool enable;
  bool entryAfter;
};

class HelperSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(HelperSwitch, ChangesOnlyTheOwnEntryInBothViewsAndFailsQuietly) {
  const SwitchCase& c = GetParam();
  MemoryRegistryKeys keys;
  for (const RegistryView view : kBothRegistryViews) {
    keys.Add(kList + L"\\" + kForeignId, std::nullopt, view);
    if (c.entryBefore) keys.Add(kList + L"\\" + kOwnId, std::nullopt, view);
  }
  if (c.progIdRegistered) RegisterOwnProgId(keys);
  if (!c.writable) keys.MakeReadOnly(kList);
  HelperRegistry registry(keys);

  registry.SetHelperEnabled(c.enable);

  for (const RegistryView view : kBothRegistryViews) {
    const std::wstring entry = kList + L"\\" + kOwnId;
    EXPECT_EQ(keys.Exists(entry, view), c.entryAfter) << ListedHelperText({kOwnId, view});
    // An entry the switch added keeps Windows Explorer from loading the helper.
    if (c.enable && c.entryAfter && c.writable) {
      EXPECT_EQ(keys.NumberValue(entry, L"NoExplorer", view), 1u);
    }
    EXPECT_TRUE(keys.Exists(kList + L"\\" + kForeignId, view));
    EXPECT_EQ(registry.CanChangeHelperList(view), c.writable);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperSwitch,
    ::testing::Values(SwitchCase{"EnableAddsTheEntry", true, true, false, true, true},
                      SwitchCase{"EnableKeepsAnExistingEntry", true, true, true, true, true},
                      SwitchCase{"DisableRemovesTheEntry", true, true, true, false, false},
                      SwitchCase{"UnregisteredProgIdDisableChangesNothing", false, true, true, false, true},
                      SwitchCase{"UnregisteredProgIdEnableAddsNothing", false, true, false, true, false},
                      SwitchCase{"ReadOnlyListEnableAddsNothing", true, false, false, true, false},
                      SwitchCase{"ReadOnlyListDisableKeepsTheEntry", true, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Unchecking the option in this installation: an entry stays in a view whose machine-wide class
// names another installation's file (every user of the machine relies on it).
struct OwnershipCase {
  const char* name;
  const wchar_t* machineServer;  // null: no machine-wide class in that view
  const wchar_t* userServer;     // null: no class of the user in that view
  bool entryAfter;
};

class HelperSwitchOwnership : public ::testing::TestWithParam<OwnershipCase> {};

TEST_P(HelperSwitchOwnership, UncheckingLeavesAnotherInstallationsEntry) {
  const OwnershipCase& c = GetParam();
  const std::wstring folder = L"C:\\Program Files\\Dav Od Aveduze";
  for (const RegistryView view : kBothRegistryViews) {
    MemoryRegistryKeys keys;
    RegisterOwnProgId(keys);
    keys.Add(kList + L"\\" + kOwnId, std::nullopt, view);
    const RegistryView other = view == RegistryView::Bits64 ? RegistryView::Bits32 : RegistryView::Bits64;
    keys.Add(kList + L"\\" + kOwnId, std::nullopt, other);
    const std::wstring server = std::wstring(L"\\CLSID\\") + kOwnId + L"\\InprocServer32";
    const std::wstring file = view == RegistryView::Bits64 ? L"brwhook.dll" : L"brwhook32.dll";
    // "own": this installation's file; "OWN": the same in capitals.
    const auto at = [&](const std::wstring& place) {
      if (place == L"own") return folder + L"\\" + file;
      if (place == L"OWN") return Upper(folder + L"\\" + file);
      return place;
    };
    if (c.machineServer) keys.Add(L"HKEY_LOCAL_MACHINE\\Software\\Classes" + server, at(c.machineServer), view);
    if (c.userServer) keys.Add(L"HKEY_CURRENT_USER\\Software\\Classes" + server, at(c.userServer), view);
    HelperPlaces places;
    places.programFolder = folder;
    HelperRegistry registry(keys, places);

    registry.SetHelperEnabled(false);

    EXPECT_EQ(keys.Exists(kList + L"\\" + kOwnId, view), c.entryAfter) << ListedHelperText({kOwnId, view});
    EXPECT_FALSE(keys.Exists(kList + L"\\" + kOwnId, other));  // no class there: the entry goes
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperSwitchOwnership,
    ::testing::Values(OwnershipCase{"NoClass", nullptr, nullptr, false},
                      OwnershipCase{"OwnMachineClass", L"own", nullptr, false},
                      OwnershipCase{"OwnMachineClassInCapitals", L"OWN", nullptr, false},
                      OwnershipCase{"OwnUserClass", nullptr, L"own", false},
                      OwnershipCase{"AnotherInstallationsMachineClass", L"D:\\Other\\brwhook.dll", L"own", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelperRegistry, UncheckingWithTheProgIdUnregisteredLeavesTheListAsItWas) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kForeignId);
  keys.Add(kList + L"\\" + kOwnId);
  HelperRegistry registry(keys);
  const auto before = registry.GetBHOs();
  registry.SetHelperEnabled(false);
  EXPECT_EQ(registry.GetBHOs(), before);
}

TEST(HelperRegistry, HelpersListInEnumerationOrderAndNoneWithoutTheList) {
  MemoryRegistryKeys keys;
  HelperRegistry registry(keys);
  EXPECT_TRUE(registry.GetBHOs().empty());
  keys.Add(kList);
  EXPECT_TRUE(registry.GetBHOs().empty());
  keys.Add(kList + L"\\" + kForeignId);
  keys.Add(kList + L"\\" + kOwnId);
  EXPECT_EQ(registry.GetBHOs(), (std::vector<std::wstring>{kForeignId, kOwnId}));
}

TEST(HelperRegistry, ClassNameAndServerFileWithTheInProcessFallback) {
  MemoryRegistryKeys keys;
  HelperRegistry registry(keys);
  keys.Add(ClassKey(kOwnId), L"BrowserHookLib.BrowserHook");
  keys.Add(ClassKey(kOwnId) + L"\\InprocServer32", L"C:\\Dav\\brwhook.dll");
  keys.Add(ClassKey(kForeignId), L"Other.Helper");
  keys.Add(ClassKey(kForeignId) + L"\\LocalServer32", L"C:\\Other\\other.exe");
  keys.Add(ClassKey(kForeignId) + L"\\InprocServer32", L"C:\\Other\\other.dll");

  EXPECT_EQ(registry.getBHOClassName(kOwnId), L"BrowserHookLib.BrowserHook");
  EXPECT_EQ(registry.GetHelperLocation(kOwnId), L"C:\\Dav\\brwhook.dll");
  EXPECT_EQ(registry.GetHelperLocation(kForeignId), L"C:\\Other\\other.exe");
  EXPECT_EQ(registry.getBHOClassName(L"{00000000-0000-0000-0000-000000000000}"), L"");
  EXPECT_EQ(registry.GetHelperLocation(L"{00000000-0000-0000-0000-000000000000}"), L"");
}

TEST(HelperRegistry, DeleteHelperKeyRemovesOnlyThatEntry) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kForeignId);
  keys.Add(kList + L"\\" + kOwnId);
  keys.Add(ClassKey(kForeignId), L"Other.Helper");
  HelperRegistry registry(keys);
  EXPECT_TRUE(registry.DeleteHelperKey(kForeignId));
  EXPECT_EQ(registry.GetBHOs(), std::vector<std::wstring>{kOwnId});
  EXPECT_TRUE(keys.Exists(ClassKey(kForeignId)));  // its COM registration stays
  EXPECT_FALSE(registry.DeleteHelperKey(kForeignId));
}

TEST(HelperRegistry, BothListsAreReadEachClassInItsOwnView) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kForeignId);
  keys.Add(kList + L"\\" + kOwnId);
  keys.Add(kList + L"\\" + kOwnId, std::nullopt, RegistryView::Bits32);
  keys.Add(ClassKey(kOwnId) + L"\\InprocServer32", L"C:\\Dav\\brwhook.dll");
  keys.Add(ClassKey(kOwnId) + L"\\InprocServer32", L"C:\\Dav\\brwhook32.dll", RegistryView::Bits32);
  HelperRegistry registry(keys);

  EXPECT_EQ(registry.ListedHelpers(), (std::vector<ListedHelper>{{kForeignId, RegistryView::Bits64},
                                                                 {kOwnId, RegistryView::Bits64},
                                                                 {kOwnId, RegistryView::Bits32}}));
  EXPECT_EQ(registry.GetHelperLocation(kOwnId, RegistryView::Bits64), L"C:\\Dav\\brwhook.dll");
  EXPECT_EQ(registry.GetHelperLocation(kOwnId, RegistryView::Bits32), L"C:\\Dav\\brwhook32.dll");
  EXPECT_TRUE(registry.DeleteHelperKey(kOwnId, RegistryView::Bits32));
  EXPECT_TRUE(keys.Exists(kList + L"\\" + kOwnId));
  EXPECT_EQ(registry.GetBHOs(RegistryView::Bits32), std::vector<std::wstring>{});
}

TEST(HelperRegistry, AListedHelpersTextNamesItsList) {
  const struct {
    ListedHelper helper;
    std::wstring text;
  } cases[] = {
      {{kOwnId, RegistryView::Bits64}, kOwnId},
      {{kOwnId, RegistryView::Bits32}, std::wstring(kOwnId) + L" (32-bit)"},
      {{L"Odd (32-bit) name", RegistryView::Bits64}, L"Odd (32-bit) name"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListedHelperText(c.helper), c.text);
    EXPECT_EQ(ParseListedHelper(c.text), c.helper);
  }
  EXPECT_EQ(ParseListedHelper(L""), std::nullopt);
}

TEST(HelperRegistry, TheOwnHelpersStateInEachView) {
  MemoryRegistryKeys keys;
  RegisterOwnProgId(keys);
  const std::wstring server = std::wstring(L"\\CLSID\\") + kOwnId + L"\\InprocServer32";
  keys.Add(L"HKEY_LOCAL_MACHINE\\Software\\Classes" + server, L"C:\\PF\\Dav\\brwhook.dll");
  keys.Add(kList + L"\\" + kOwnId);
  keys.Add(L"HKEY_CURRENT_USER\\Software\\Classes" + server, L"C:\\PF\\Dav\\brwhook32.dll",
           RegistryView::Bits32);
  keys.Add(kList, std::nullopt, RegistryView::Bits32);
  keys.MakeReadOnly(kList);
  HelperPlaces places;
  places.programFolder = L"C:\\PF\\Dav";
  HelperRegistry registry(keys, places);

  const HelperViewState bits64 = registry.OwnHelperState(RegistryView::Bits64);
  EXPECT_EQ(bits64.ownFile, L"C:\\PF\\Dav\\brwhook.dll");
  EXPECT_EQ(bits64.machineServer, L"C:\\PF\\Dav\\brwhook.dll");
  EXPECT_EQ(bits64.userServer, std::nullopt);
  EXPECT_TRUE(bits64.listed);
  EXPECT_FALSE(bits64.listWritable);

  const HelperViewState bits32 = registry.OwnHelperState(RegistryView::Bits32);
  EXPECT_EQ(bits32.ownFile, L"C:\\PF\\Dav\\brwhook32.dll");
  EXPECT_EQ(bits32.machineServer, std::nullopt);
  EXPECT_EQ(bits32.userServer, L"C:\\PF\\Dav\\brwhook32.dll");
  EXPECT_FALSE(bits32.listed);
}

TEST(HelperRegistry, WithoutItsProgIdTheOwnHelperIsLookedUpByItsKnownClassId) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kHelperClsid, std::nullopt, RegistryView::Bits32);
  HelperRegistry registry(keys);
  EXPECT_TRUE(registry.OwnHelperState(RegistryView::Bits32).listed);
  EXPECT_FALSE(registry.OwnHelperState(RegistryView::Bits64).listed);
}

}  // namespace
}  // namespace dav
