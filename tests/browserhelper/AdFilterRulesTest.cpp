// The ad and web-bug filter over plain records: each kind of item under each choice of kinds and
// each rule, the web-bug replacement on and off, "(Disabled)", and the settings it reads.
#include <gtest/gtest.h>

#include "browserhelper/AdFilterRules.h"
#include "browserhelper/AddressParts.h"
#include "fakes/MemorySettingsStore.h"

namespace dav::hook {
namespace {

constexpr wchar_t kPage[] = L"http://www.news.example/today.html";

// One item per rule: it is marked by that rule and by no other.
PageItem BySource(ItemKind kind) { return {L"http://www.news.example/ads/a.gif", 10, 10, kPage, kind}; }
PageItem BannerSized(ItemKind kind) { return {L"http://www.news.example/top.gif", 468, 60, kPage, kind}; }
PageItem OffSite(ItemKind kind) { return {L"http://cdn.elsewhere.example/photo.jpg", 200, 150, kPage, kind}; }
PageItem Ordinary(ItemKind kind) { return {L"http://www.news.example/photo.jpg", 200, 150, kPage, kind}; }

enum Rule { kSource, kBanner, kOffSite };

AdFilterSettings Only(int adTypes, Rule rule) {
  AdFilterSettings settings;
  settings.adTypes = adTypes;
  settings.bySourcePattern = rule == kSource;
  settings.bannerSized = rule == kBanner;
  settings.offSite = rule == kOffSite;
  return settings;
}

class AdFilterRules : public ::testing::Test {
 protected:
  void SetUp() override { patterns_.Add(L"/ads/*\n||adserver.example^"); }
  AdPatternList patterns_;
};

TEST_F(AdFilterRules, EachKindUnderEachChoiceAndEachRule) {
  // cboAdTypesToBlock: 0 image and Flash, 1 image only, 2 Flash only, 3 (Disabled).
  const bool imageChosen[] = {true, true, false, false};
  const bool pluginChosen[] = {true, false, true, false};
  for (int adTypes = 0; adTypes <= 3; ++adTypes) {
    for (ItemKind kind : {ItemKind::Image, ItemKind::Plugin}) {
      const bool chosen = kind == ItemKind::Image ? imageChosen[adTypes] : pluginChosen[adTypes];
      const auto expected = chosen ? ItemAction::Remove : ItemAction::Keep;
      const std::string where = "adTypes " + std::to_string(adTypes) + (kind == ItemKind::Image ? " image" : " plugin");
      EXPECT_EQ(Judge(BySource(kind), Only(adTypes, kSource), patterns_), expected) << where << " source";
      EXPECT_EQ(Judge(BannerSized(kind), Only(adTypes, kBanner), patterns_), expected) << where << " banner";
      EXPECT_EQ(Judge(OffSite(kind), Only(adTypes, kOffSite), patterns_), expected) << where << " off-site";
      // An item is removed only by a rule that is switched on.
      EXPECT_EQ(Judge(BySource(kind), Only(adTypes, kBanner), patterns_), ItemAction::Keep) << where;
      EXPECT_EQ(Judge(BannerSized(kind), Only(adTypes, kOffSite), patterns_), ItemAction::Keep) << where;
      EXPECT_EQ(Judge(OffSite(kind), Only(adTypes, kSource), patterns_), ItemAction::Keep) << where;
      // An ordinary item is kept by every rule.
      for (Rule rule : {kSource, kBanner, kOffSite}) {
        EXPECT_EQ(Judge(Ordinary(kind), Only(adTypes, rule), patterns_), ItemAction::Keep) << where;
      }
    }
  }
}

TEST_F(AdFilterRules, EveryBannerSizeAndNoOther) {
  const std::pair<int, int> sizes[] = {{468, 60},  {728, 90},  {120, 600}, {160, 600}, {300, 250},
                                       {336, 280}, {250, 250}, {234, 60},  {125, 125}, {120, 240},
                                       {88, 31},   {300, 600}, {970, 90},  {320, 50}};
  for (auto [width, height] : sizes) {
    EXPECT_TRUE(IsBannerSize(width, height)) << width << "x" << height;
    if (width != height) EXPECT_FALSE(IsBannerSize(height, width)) << height << "x" << width;
  }
  EXPECT_FALSE(IsBannerSize(469, 60));
  EXPECT_FALSE(IsBannerSize(0, 0));
}

TEST_F(AdFilterRules, WebBugsAreReplacedOnlyWhenAskedFor) {
  const PageItem bug{L"http://track.elsewhere.example/p.gif?id=7", 1, 1, kPage, ItemKind::Image};
  const PageItem ownPixel{L"http://www.news.example/spacer.gif", 1, 1, kPage, ItemKind::Image};
  const PageItem zeroSized{L"http://track.elsewhere.example/p.gif", 0, 0, kPage, ItemKind::Image};
  const PageItem twoPixels{L"http://track.elsewhere.example/p.gif", 2, 1, kPage, ItemKind::Image};
  const PageItem plugin{L"http://track.elsewhere.example/p.swf", 1, 1, kPage, ItemKind::Plugin};
  EXPECT_TRUE(IsWebBug(bug));
  EXPECT_TRUE(IsWebBug(zeroSized));
  EXPECT_FALSE(IsWebBug(ownPixel));
  EXPECT_FALSE(IsWebBug(twoPixels));
  EXPECT_FALSE(IsWebBug(plugin));

  for (int adTypes = 0; adTypes <= 3; ++adTypes) {
    AdFilterSettings settings;
    settings.adTypes = adTypes;
    settings.showWebBugs = true;
    EXPECT_EQ(Judge(bug, settings, patterns_), ItemAction::ShowWebBug) << adTypes;
    EXPECT_EQ(Judge(ownPixel, settings, patterns_), ItemAction::Keep) << adTypes;
    settings.showWebBugs = false;
    EXPECT_EQ(Judge(bug, settings, patterns_), ItemAction::Keep) << adTypes;
    // Off, a web bug is an image like any other: the off-site rule removes it.
    settings.offSite = true;
    EXPECT_EQ(Judge(bug, settings, patterns_), adTypes <= 1 ? ItemAction::Remove : ItemAction::Keep) << adTypes;
  }
}

TEST_F(AdFilterRules, DisabledRemovesNothingWhateverTheRules) {
  AdFilterSettings settings;
  settings.adTypes = 3;
  settings.bySourcePattern = settings.bannerSized = settings.offSite = true;
  for (ItemKind kind : {ItemKind::Image, ItemKind::Plugin}) {
    for (const PageItem& item : {BySource(kind), BannerSized(kind), OffSite(kind)}) {
      EXPECT_EQ(Judge(item, settings, patterns_), ItemAction::Keep);
    }
  }
}

TEST_F(AdFilterRules, AnItemWithoutASourceIsJudgedByItsSizeOnly) {
  // An <object> that names its movie in a parameter has no source of its own.
  const PageItem noSource{L"", 468, 60, kPage, ItemKind::Plugin};
  EXPECT_EQ(Judge(noSource, Only(0, kBanner), patterns_), ItemAction::Remove);
  EXPECT_EQ(Judge(noSource, Only(0, kSource), patterns_), ItemAction::Keep);
  EXPECT_EQ(Judge(noSource, Only(0, kOffSite), patterns_), ItemAction::Keep);
}

TEST(AdFilterSettings, StoredValuesWithTheDialogsDefaults) {
  testing::MemorySettingsStore store;
  AdFilterSettings read = ReadAdFilterSettings(store);
  EXPECT_EQ(read.adTypes, 3);
  EXPECT_TRUE(read.bySourcePattern);
  EXPECT_FALSE(read.bannerSized);
  EXPECT_FALSE(read.offSite);
  EXPECT_FALSE(read.showWebBugs);

  store.Write(L"cboAdTypesToBlock", L"1");
  store.Write(L"chkBlockImagesBySourcePattern", L"0");
  store.Write(L"chkBlockBannerSizedImages", L"1");
  store.Write(L"chkBlockOffSiteImages", L"1");
  store.Write(L"chkShowWebBugs", L"1");
  read = ReadAdFilterSettings(store);
  EXPECT_EQ(read.adTypes, 1);
  EXPECT_FALSE(read.bySourcePattern);
  EXPECT_TRUE(read.bannerSized);
  EXPECT_TRUE(read.offSite);
  EXPECT_TRUE(read.showWebBugs);

  // Out of range or no number: the default.
  store.Write(L"cboAdTypesToBlock", L"7");
  store.Write(L"chkShowWebBugs", L"yes");
  read = ReadAdFilterSettings(store);
  EXPECT_EQ(read.adTypes, 3);
  EXPECT_FALSE(read.showWebBugs);
}

TEST(AddressParts, HostsSitesAndOffSiteItems) {
  EXPECT_EQ(HostOf(L"http://Ads.Example.com:8080/x"), L"ads.example.com");
  EXPECT_EQ(HostOf(L"https://user:pw@www.example.com/"), L"www.example.com");
  EXPECT_EQ(HostOf(L"/images/a.gif"), L"");
  EXPECT_EQ(HostOf(L"data:image/gif;base64,R0lG"), L"");
  EXPECT_EQ(HostOf(L"javascript:alert('://x')"), L"");
  EXPECT_EQ(SiteOf(L"a.b.example.com"), L"example.com");
  EXPECT_EQ(SiteOf(L"example.com"), L"example.com");
  EXPECT_EQ(SiteOf(L"www.example.co.uk"), L"example.co.uk");
  EXPECT_EQ(SiteOf(L"a.b.example.com.au"), L"example.com.au");
  EXPECT_EQ(SiteOf(L"img.abc.de"), L"abc.de") << "a short name under a country is a site of its own";
  EXPECT_EQ(SiteOf(L"www.abc.de"), L"abc.de");
  EXPECT_EQ(SiteOf(L"localhost"), L"localhost");
  EXPECT_EQ(SiteOf(L"192.168.0.1"), L"192.168.0.1");
  EXPECT_FALSE(IsOffSite(L"http://img.news.example/a.gif", L"http://www.news.example/"));
  EXPECT_TRUE(IsOffSite(L"http://img.other.example/a.gif", L"http://www.news.example/"));
  EXPECT_FALSE(IsOffSite(L"a.gif", L"http://www.news.example/"));
  EXPECT_FALSE(IsOffSite(L"http://img.other.example/a.gif", L"about:blank"));
}

}  // namespace
}  // namespace dav::hook
