// The helper's registration with Internet Explorer against an in-memory registry: the class id
// of a ProgID, the switch behind "Block IE 5 and higher", and the helper list as the diagnostics
// dialog reads it.
#include <gtest/gtest.h>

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

TEST_P(HelperSwitch, ChangesOnlyTheOwnEntryAndFailsQuietly) {
  const SwitchCase& c = GetParam();
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kForeignId);
  if (c.progIdRegistered) RegisterOwnProgId(keys);
  if (c.entryBefore) keys.Add(kList + L"\\" + kOwnId);
  if (!c.writable) keys.MakeReadOnly(kList);
  HelperRegistry registry(keys);

  registry.SetHelperEnabled(c.enable);

  EXPECT_EQ(keys.Exists(kList + L"\\" + kOwnId), c.entryAfter);
  EXPECT_TRUE(keys.Exists(kList + L"\\" + kForeignId));
  EXPECT_EQ(registry.CanChangeHelperList(), c.writable);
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

}  // namespace
}  // namespace dav
