/*
 * Tests reading and writing named settings through AppSettings over an in-memory store, the
 * range-checked reader StoredWholeInRange, and the text conversions beneath them. Readers turn
 * stored text into numbers or truth values and fall back to each key's default when nothing is
 * stored; writers turn values into text. Names are matched without regard to case, so two
 * spellings of a key share one stored value. Failed conversions and failed writes surface as
 * RuntimeError.
 */
#include "settings/AppSettings.h"
#include "settings/StoredChoice.h"

#include <gtest/gtest.h>

#include "fakes/MemorySettingsStore.h"
#include "platform/Text.h"
#include "settings/ValueConversion.h"
#include "platform/errors/RuntimeError.h"

namespace dav {
namespace {

using testing::MemorySettingsStore;

TEST(AppSettings, MissingValueYieldsTheReadersDefaultAndCreatesNothing) {
  MemorySettingsStore store;
  // The second argument is the data folder; the sound path default is that folder with Pop.Wav
  // appended, as the expected text shows.
  AppSettings settings(store, L"C:\\PROGRA~1\\DAVODA~1\\Files\\");
  EXPECT_EQ(settings.Text(setting::Version), L"1.0");
  EXPECT_EQ(settings.CheckState(setting::ChkShowToolBars), 1);
  EXPECT_EQ(settings.CheckState(setting::ChkNetscapeNavigator), 0);
  EXPECT_EQ(settings.ListPosition(setting::CboAdTypesToBlock), 3);
  EXPECT_EQ(settings.Text(setting::SSoundPath), L"C:\\PROGRA~1\\DAVODA~1\\Files\\Pop.Wav");
  EXPECT_EQ(settings.Text(setting::Active), L"");
  EXPECT_EQ(GetAppSetting(store, L"NoSuchKey", L"fallback"), L"fallback");
  // Reads that fall back to a default write nothing back to the store.
  EXPECT_EQ(store.Count(), 0u);
}

TEST(AppSettings, AChoiceOutOfRangeOrNoNumberFallsBackToTheKeysDefault) {
  MemorySettingsStore store;
  AppSettings settings(store);
  const struct {
    const wchar_t* stored;  // nullptr: nothing stored
    std::int32_t expected;
  } cases[] = {{nullptr, 1}, {L"0", 0}, {L"1", 1}, {L" 0 ", 0}, {L"yes", 1}, {L"7", 1},
               {L"-1", 1},   {L"2", 1}, {L"", 1},  {L"99999999999", 1}};
  // Each case overwrites the one before, so the unstored case works only because it comes first.
  // Anything that is not a whole number from 0 to 1 gives the key's default 1: "yes", "" and
  // 99999999999 as well as "7", "-1" and "2"; " 0 " reads as 0 because the spaces are trimmed.
  for (const auto& c : cases) {
    if (c.stored) store.Write(L"chkTwoClick", c.stored);
    EXPECT_EQ(StoredWholeInRange(settings, setting::ChkTwoClick, 0, 1, -1), c.expected)
        << (c.stored ? c.stored : L"(nothing)");
  }
  // A key without a default, or with one outside the range, takes the caller's fallback.
  store.Write(L"TwoClickOverride", L"yes");
  EXPECT_EQ(StoredWholeInRange(settings, setting::TwoClickOverride, 0, 1, 1), 1);
  store.Write(L"cboAllowPopups", L"7");
  EXPECT_EQ(StoredWholeInRange(settings, setting::CboAllowPopups, 1, 2, 2), 2);
}

TEST(AppSettings, TheTwoSoundIndexReadersHaveTheirOwnDefaults) {
  MemorySettingsStore store;
  AppSettings settings(store);
  // The two readers differ only in the case of their names, so they share one stored value yet
  // fall back to different defaults, 2 and 0.
  EXPECT_EQ(settings.Whole(setting::OptSoundIndex), 2);
  EXPECT_EQ(settings.Whole(setting::OptSoundIndexForAlert), 0);
  settings.Save(setting::OptSoundIndex, 1);
  EXPECT_EQ(settings.Whole(setting::OptSoundIndexForAlert), 1);
}

TEST(AppSettings, NamesDifferingOnlyInCaseReachOneValue) {
  MemorySettingsStore store;
  AppSettings settings(store);
  settings.Save(setting::ChkShowToolBars, 0);
  EXPECT_EQ(settings.CheckState(setting::ChkShowToolbars), 0);
  settings.Save(setting::CboLastPopupHotkey, 2);
  EXPECT_EQ(settings.ListPosition(setting::CboLastPopupHotKeyRead), 2);
  // Two saves leave two entries: each pair of spellings lands on one value.
  EXPECT_EQ(store.Count(), 2u);
}

TEST(AppSettings, WritersTurnValuesIntoText) {
  MemorySettingsStore store;
  AppSettings settings(store);
  settings.Save(setting::Active, true);
  settings.Save(setting::BlockingArmed, false);
  settings.Save(setting::LAllowHotKey, 17);
  // Truth values are written as True and False, whole numbers as plain decimals with a minus sign
  // when negative.
  settings.Save(setting::BlockedPopUpStartLeft, std::int64_t{-1200});
  EXPECT_EQ(*store.Read(L"Active"), L"True");
  EXPECT_EQ(*store.Read(L"BlockingArmed"), L"False");
  EXPECT_EQ(*store.Read(L"lAllowHotKey"), L"17");
  EXPECT_EQ(*store.Read(L"BlockedPopUpStartLeft"), L"-1200");
}

TEST(AppSettings, ALiteralIsStoredAsTextNotAsATruthValue) {
  MemorySettingsStore store;
  AppSettings settings(store);
  // Checks that the literal reaches the text writer and not the truth-value writer used for Active
  // above.
  settings.Save(setting::Version, L"3.0.9");
  SaveAppSetting(store, L"sSoundPath", L"C:\\Pop.Wav");
  EXPECT_EQ(*store.Read(L"Version"), L"3.0.9");
  EXPECT_EQ(*store.Read(L"sSoundPath"), L"C:\\Pop.Wav");
}

TEST(AppSettings, ConfirmationSuppressionLivesUnderTheWholeQuestion) {
  MemorySettingsStore store;
  AppSettings settings(store);
  settings.Save(setting::ConfirmShutDown, 1);
  // The key is the full confirmation question, and the value is stored as the number's text.
  EXPECT_EQ(*store.Read(L"Shut down Dav Od Aveduze and stop blocking pop ups?"), L"1");
}

TEST(AppSettings, TamperedTextRaisesTypeMismatch) {
  MemorySettingsStore store;
  AppSettings settings(store);
  store.Write(L"chkAcceleratedKilling", L"yes please");
  try {
    // Text that is not a number fails the conversion and raises kErrTypeMismatch, instead of
    // falling back to the default as StoredWholeInRange does.
    settings.CheckState(setting::ChkAcceleratedKilling);
    FAIL() << "no error raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Number(), kErrTypeMismatch);
    EXPECT_EQ(error.Description(), L"Type mismatch");
  }
  store.Write(L"Active", L"maybe");
  EXPECT_THROW(settings.Truth(setting::Active), RuntimeError);
}

TEST(AppSettings, AFailedWriteRaisesInTheWriter) {
  MemorySettingsStore store;
  store.failWrites = true;
  AppSettings settings(store);
  // failWrites makes the store's Write fail, and Save passes that failure on as a RuntimeError.
  EXPECT_THROW(settings.Save(setting::Active, true), RuntimeError);
}

TEST(AppSettings, EveryKeyOfTheTableIsDistinctUnlessItIsADeliberateSecondSpelling) {
  const std::vector<std::pair<std::wstring_view, std::wstring_view>> aliases = {
      {L"chkShowToolBars", L"chkShowToolbars"},
      {L"cboLastPopupHotkey", L"cboLastPopupHotKey"},
      {L"OptSoundIndex", L"optSoundIndex"}};
  // Every pair is checked once, j after i; a case-only match must appear in aliases in that same
  // order and spelling, so a pair listed the other way round fails here.
  for (std::size_t i = 0; i < setting::kAll.size(); ++i) {
    for (std::size_t j = i + 1; j < setting::kAll.size(); ++j) {
      const auto a = setting::kAll[i].name;
      const auto b = setting::kAll[j].name;
      if (!EqualsNoCase(a, b)) continue;
      const bool listed = std::any_of(aliases.begin(), aliases.end(), [&](const auto& pair) {
        return pair.first == a && pair.second == b;
      });
      EXPECT_TRUE(listed) << "unexpected second spelling";
    }
  }
}

struct WholeCase {
  const wchar_t* text;
  std::int32_t expected;
};

class WholeNumberConversion : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberConversion, ReadsAsTheBasicRuntimeDoes) {
  EXPECT_EQ(ToWholeNumber(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, WholeNumberConversion,
                         ::testing::Values(WholeCase{L"0", 0}, WholeCase{L"1", 1},
                                           WholeCase{L" 2 ", 2}, WholeCase{L"-17", -17},
                                           WholeCase{L"+3", 3}, WholeCase{L"2.5", 2},
                                           WholeCase{L"3.5", 4}, WholeCase{L"-0.5", 0},
                                           WholeCase{L"1200.75", 1201}));

TEST(ValueConversion, NonNumbersAndOverflowRaise) {
  for (const wchar_t* text : {L"", L" ", L"abc", L"1x", L"--1", L"1.2.3", L".", L"0x10"}) {
    EXPECT_THROW(ToWholeNumber(text), RuntimeError) << "accepted a non-number";
  }
  try {
    // 99999999999 is a number but lies past the 32-bit range, so it raises kErrOverflow rather
    // than a type mismatch.
    ToWholeNumber(L"99999999999");
    FAIL() << "no overflow";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Number(), kErrOverflow);
  }
  EXPECT_DOUBLE_EQ(ToNumber(L"1234.5"), 1234.5);
  // ToNumber keeps the fraction and accepts a leading point after the sign, while a lone point is
  // rejected above.
  EXPECT_DOUBLE_EQ(ToNumber(L"-.25"), -0.25);
}

TEST(ValueConversion, TruthAcceptsWordsAndNumbers) {
  // Words match without regard to case; numbers count as true when not zero, so -1 and 2 are both
  // true.
  EXPECT_TRUE(ToTruth(L"True"));
  EXPECT_TRUE(ToTruth(L"true"));
  EXPECT_FALSE(ToTruth(L"False"));
  EXPECT_FALSE(ToTruth(L"0"));
  EXPECT_TRUE(ToTruth(L"-1"));
  EXPECT_TRUE(ToTruth(L"2"));
  EXPECT_THROW(ToTruth(L"yes"), RuntimeError);
}

}  // namespace
}  // namespace dav
