// Full key paths: the root-name table and the subkey part.
#include "support/registry/RegistryPath.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

// Covers the helpers that split a full registry path. The root name, up to the first backslash or
// the end, maps to its HKEY value in any letter case. SubkeyPathOfPath and TextAfterFirstBackslash
// keep what follows the first backslash, and SplitAtLastBackslash separates the last name from its
// parent.
TEST(RootKeyValueOfPath, KnowsEveryRootInAnyLetterCase) {
  const struct {
    const wchar_t* path;
    std::uint32_t value;
  } cases[] = {
      {L"HKEY_CLASSES_ROOT", 0x80000000},
      {L"HKEY_CURRENT_USER\\Software", 0x80000001},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft", 0x80000002},
      {L"HKEY_USERS\\.DEFAULT", 0x80000003},
      {L"HKEY_PERFORMANCE_DATA", 0x80000004},
      {L"HKEY_CURRENT_CONFIG\\", 0x80000005},
      {L"HKEY_DYN_DATA", 0x80000006},
      {L"hkey_current_user\\Software", 0x80000001},
      {L"Hkey_Local_Machine", 0x80000002},
  };
  for (const auto& c : cases) EXPECT_EQ(RootKeyValueOfPath(c.path), c.value) << c.path;
}

TEST(RootKeyValueOfPath, GivesZeroForAnythingElse) {
  // Abbreviations, extra characters, a leading space or backslash, and a forward slash in place of
  // the backslash all give 0. Only an exact root name ended by a backslash or the end of the text
  // is recognised.
  for (const wchar_t* path : {L"", L"HKCU\\Software", L"HKEY_CURRENT_USER2", L" HKEY_USERS",
                              L"HKEY_CURRENT_USER/Software", L"\\HKEY_CURRENT_USER"}) {
    EXPECT_EQ(RootKeyValueOfPath(path), 0u) << path;
  }
}

TEST(SubkeyPathOfPath, IsEverythingAfterTheFirstBackslash) {
  // Unlike TextAfterFirstBackslash below, a bare root gives empty text here.
  EXPECT_EQ(SubkeyPathOfPath(L"HKEY_CURRENT_USER"), L"");
  EXPECT_EQ(SubkeyPathOfPath(L"HKEY_CLASSES_ROOT\\"), L"");
  EXPECT_EQ(SubkeyPathOfPath(L"HKEY_CURRENT_USER\\Software\\"), L"Software\\");
  EXPECT_EQ(SubkeyPathOfPath(L"HKEY_CURRENT_USER\\Software\\Microsoft"), L"Software\\Microsoft");
}

TEST(TextAfterFirstBackslash, GivesTheWholeTextWithoutABackslash) {
  EXPECT_EQ(TextAfterFirstBackslash(L"HKEY_CURRENT_USER"), L"HKEY_CURRENT_USER");
  EXPECT_EQ(TextAfterFirstBackslash(L"HKEY_CURRENT_USER\\a\\b"), L"a\\b");
  EXPECT_EQ(TextAfterFirstBackslash(L"HKEY_CURRENT_USER\\"), L"");
}

TEST(SplitAtLastBackslash, CutsBeforeTheLastBackslash) {
  const auto split = SplitAtLastBackslash(L"HKEY_CURRENT_USER\\a\\b");
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->before, L"HKEY_CURRENT_USER\\a");
  EXPECT_EQ(split->after, L"b");
  // Without any backslash there is nothing to split, and no value is returned.
  EXPECT_FALSE(SplitAtLastBackslash(L"Software").has_value());
}

}  // namespace
}  // namespace dav
