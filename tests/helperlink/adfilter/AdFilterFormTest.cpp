/*
 * Tests the ad filter form against settings kept in memory. Loading shows four check boxes and a
 * list position, and writes back only the values the load itself changed. Choosing a list entry
 * stores its position and returns whether the rules stay enabled. A box click stores 0 or 1 under
 * that box's key. The fixture builds the store, then the settings over it, then the form over the
 * settings, following member order, so each test starts from an empty store.
 */
#include "helperlink/adfilter/AdFilterForm.h"

#include <gtest/gtest.h>

#include "fakes/MemorySettingsStore.h"

namespace dav {
namespace {

class AdFilterFormTest : public ::testing::Test {
 protected:
  AdFilterFormTest() : settings(store), form(settings) {}
  // Reads the raw stored text; "<missing>" marks a key never written, so an absent key cannot pass
  // for an empty value.
  std::wstring Stored(const wchar_t* key) const { return store.Read(key).value_or(L"<missing>"); }

  testing::MemorySettingsStore store;
  AppSettings settings;
  AdFilterForm form;
};

TEST_F(AdFilterFormTest, TheFirstOpeningWritesTheSourceRuleAndTheDisabledListOnly) {
  const AdFilterView view = form.Load();
  EXPECT_EQ(view.boxes, (std::array<int, 4>{0, 0, 1, 0}));
  EXPECT_EQ(view.adTypes, kAdTypesDisabled);
  EXPECT_FALSE(view.rulesEnabled);
  // Names come back lowercase, so the store matches keys without regard to letter case; after a
  // first load only these two keys exist.
  EXPECT_EQ(store.Names(), (std::vector<std::wstring>{L"cboadtypestoblock", L"chkblockimagesbysourcepattern"}));
  EXPECT_EQ(Stored(L"chkBlockImagesBySourcePattern"), L"1");
  EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"3");
}

TEST_F(AdFilterFormTest, StoredValuesAreShownAndOnlyChangedControlsWriteBack) {
  store.Write(L"chkBlockOffSiteImages", L"1");
  store.Write(L"chkBlockBannerSizedImages", L"0");
  store.Write(L"chkBlockImagesBySourcePattern", L"0");
  store.Write(L"chkShowWebBugs", L"1");
  store.Write(L"cboAdTypesToBlock", L"1");
  // Counts only the load's writes, since the five setup writes are counted too.
  const int writesBefore = store.writes;
  const AdFilterView view = form.Load();
  EXPECT_EQ(view.boxes, (std::array<int, 4>{1, 0, 0, 1}));
  EXPECT_EQ(view.adTypes, 1);
  EXPECT_TRUE(view.rulesEnabled);
  // Offsite, source rule (from grayed), web bugs and the list changed; banner size did not.
  EXPECT_EQ(store.writes - writesBefore, 4);
}

TEST_F(AdFilterFormTest, AStoredValueThatIsNoStateOfTheControlCountsAsTheDefault) {
  store.Write(L"chkBlockOffSiteImages", L"2");
  store.Write(L"chkBlockImagesBySourcePattern", L"many");
  store.Write(L"cboAdTypesToBlock", L"9");
  const AdFilterView view = form.Load();
  // The out-of-range 2, the word "many" and list position 9 each fall back to the same view as a
  // first opening.
  EXPECT_EQ(view.boxes, (std::array<int, 4>{0, 0, 1, 0}));
  EXPECT_EQ(view.adTypes, kAdTypesDisabled);
  EXPECT_EQ(Stored(L"chkBlockImagesBySourcePattern"), L"1");
  EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"3");
  EXPECT_EQ(Stored(L"chkBlockOffSiteImages"), L"2") << "an unchanged box writes nothing";
}

TEST_F(AdFilterFormTest, EachEntryStoresItsPositionAndOnlyDisabledLocksTheRules) {
  for (int position = 0; position < 4; ++position) {
    // AdTypeChosen returns whether the rules stay enabled: true for positions 0, 1 and 2, false
    // for kAdTypesDisabled, which the first test shows is stored as 3.
    EXPECT_EQ(form.AdTypeChosen(position), position != kAdTypesDisabled) << position;
    EXPECT_EQ(settings.ListPosition(setting::CboAdTypesToBlock), position);
  }
  // Closing with position 2 overwrites the 3 left by the loop's last choice.
  form.Closing(2);
  EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"2");
}

TEST_F(AdFilterFormTest, ABoxClickStoresUnderItsKeyWhateverTheLetterCase) {
  const struct {
    AdFilterBox box;
    const wchar_t* key;
  } cases[] = {{AdFilterBox::OffsiteImages, L"chkBlockOffsiteImages"},
               {AdFilterBox::BannerSizedImages, L"chkBlockBannerSizedImages"},
               {AdFilterBox::ImagesBySourcePattern, L"chkBlockImagesBySourcePattern"},
               {AdFilterBox::ShowWebBugs, L"chkShowWebBugs"}};
  for (const auto& c : cases) {
    form.BoxClicked(c.box, 1);
    EXPECT_EQ(Stored(c.key), L"1") << c.key;
    form.BoxClicked(c.box, 0);
    EXPECT_EQ(Stored(c.key), L"0") << c.key;
  }
  // KeyOf keeps its own spelling, yet the loop's other spelling reads the same stored value.
  EXPECT_EQ(AdFilterForm::KeyOf(AdFilterBox::OffsiteImages).name, L"chkBlockOffSiteImages");
}

}  // namespace
}  // namespace dav
