/*
 * Tests the hot-key functions against a MemorySettingsStore wrapped in AppSettings, and a
 * FakeKeyState. Choosing an index in a key list sets a code in ProgramValues and persists the
 * choice. Restoring reads the stored indexes back and falls back to index 0 for anything unusable.
 * IsAllowKeyDown compares the chosen code with the keys held.
 */
#include "engine/history/HotKeys.h"

#include <gtest/gtest.h>

#include "fakes/FakeKeyState.h"
#include "fakes/MemorySettingsStore.h"

namespace dav {
namespace {

// Each test gets fresh members, so store starts empty, and reading it directly shows exactly what
// the functions persisted.
class HotKeysTest : public ::testing::Test {
 protected:
  testing::MemorySettingsStore store;
  AppSettings settings{store};
  ProgramValues values;
  testing::FakeKeyState keys;
};

TEST_F(HotKeysTest, AllowKeyChoicesSetTheCodeAndStoreIndexAndCode) {
  const int expected[] = {17, 16, 0};
  for (int index = 0; index < 3; ++index) {
    AllowPopUpsChanged(index, values, settings);
    EXPECT_EQ(values.lAllowHotKey, expected[index]);
    EXPECT_EQ(store.Read(L"cboAllowPopups").value_or(L""), std::to_wstring(index));
    EXPECT_EQ(store.Read(L"lAllowHotKey").value_or(L""), std::to_wstring(expected[index]));
  }
}

TEST_F(HotKeysTest, OpenLastKeyChoicesSetTheCodeAndStoreOnlyTheIndex) {
  // Unlike the allow key, only the index is stored, so lAllowHotKey must stay absent from the
  // store.
  const int expected[] = {123, 113, 0};
  for (int index = 0; index < 3; ++index) {
    LastPopupHotkeyChanged(index, values, settings);
    EXPECT_EQ(values.gLastPopupHotKey, expected[index]);
    EXPECT_EQ(store.Read(L"cboLastPopupHotkey").value_or(L""), std::to_wstring(index));
  }
  EXPECT_FALSE(store.Read(L"lAllowHotKey").has_value());
}

TEST_F(HotKeysTest, AnIndexOutsideTheListLeavesTheCodesUnchanged) {
  AllowPopUpsChanged(1, values, settings);
  LastPopupHotkeyChanged(1, values, settings);
  // These indexes lie outside the three entries. The codes chosen with index 1 beforehand stay,
  // both in values and in the store.
  for (const int index : {-1, 3, 99}) {
    AllowPopUpsChanged(index, values, settings);
    LastPopupHotkeyChanged(index, values, settings);
    EXPECT_EQ(values.lAllowHotKey, 16);
    EXPECT_EQ(values.gLastPopupHotKey, 113);
    EXPECT_EQ(store.Read(L"lAllowHotKey").value_or(L""), L"16");
  }
}

// With an empty store both indexes default to 0, and the default allow code is written back to the
// store.
TEST_F(HotKeysTest, RestoringWithFreshSettingsChoosesControlAndF12) {
  const auto indexes = RestoreHotKeys(values, settings);
  EXPECT_EQ(indexes.allowPopUps, 0);
  EXPECT_EQ(indexes.lastPopupHotkey, 0);
  EXPECT_EQ(values.lAllowHotKey, 17);
  EXPECT_EQ(values.gLastPopupHotKey, 123);
  EXPECT_EQ(store.Read(L"lAllowHotKey").value_or(L""), L"17");
}

TEST_F(HotKeysTest, RestoringReadsTheStoredIndexesWhateverTheirSpelling) {
  // An upper-case key, so the lookup is expected to ignore case.
  store.Write(L"CBOALLOWPOPUPS", L"2");
  store.Write(L"cboLastPopupHotkey", L"1");
  const auto indexes = RestoreHotKeys(values, settings);
  EXPECT_EQ(indexes.allowPopUps, 2);
  EXPECT_EQ(indexes.lastPopupHotkey, 1);
  EXPECT_EQ(values.lAllowHotKey, 0);
  EXPECT_EQ(values.gLastPopupHotKey, 113);
}

TEST_F(HotKeysTest, RestoringTakesTheDefaultForAnIndexThatIsNoNumberOrNamesNoEntry) {
  // None of these is an integer from 0 to 2; one is beyond 32 bits. The values are zeroed first,
  // so the expected codes can only come from RestoreHotKeys.
  for (const wchar_t* stored : {L"yes", L"7", L"-1", L"3", L"99999999999", L"1.5x"}) {
    store.Write(L"cboAllowPopups", stored);
    // This key differs only in case from the one the other tests use.
    store.Write(L"cboLastPopupHotKey", stored);
    values.lAllowHotKey = 0;
    values.gLastPopupHotKey = 0;
    const auto indexes = RestoreHotKeys(values, settings);
    EXPECT_EQ(indexes.allowPopUps, 0) << stored;
    EXPECT_EQ(indexes.lastPopupHotkey, 0) << stored;
    EXPECT_EQ(values.lAllowHotKey, 17) << stored;
    EXPECT_EQ(values.gLastPopupHotKey, 123) << stored;
    EXPECT_EQ(store.Read(L"cboAllowPopups").value_or(L""), L"0") << "the default is stored back";
  }
}

TEST_F(HotKeysTest, AllowKeyNoneIsNeverDown) {
  AllowPopUpsChanged(2, values, settings);
  // Index 2 sets code 0, and even a held key 0 does not count as down.
  keys.down = {0, 16, 17};
  EXPECT_FALSE(IsAllowKeyDown(values, keys));
}

TEST_F(HotKeysTest, AllowKeyIsDownWhileItsKeyIsHeld) {
  AllowPopUpsChanged(0, values, settings);
  EXPECT_FALSE(IsAllowKeyDown(values, keys));
  keys.down = {16};
  EXPECT_FALSE(IsAllowKeyDown(values, keys));
  keys.down = {17};
  EXPECT_TRUE(IsAllowKeyDown(values, keys));
  // Index 1 switches the code to 16, which is not held, while 17 still is.
  AllowPopUpsChanged(1, values, settings);
  EXPECT_FALSE(IsAllowKeyDown(values, keys));
}

}  // namespace
}  // namespace dav
