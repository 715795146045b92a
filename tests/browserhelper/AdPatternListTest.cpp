// The list of suspicious addresses: host anchors, plain parts, wildcards and separators,
// exceptions, and the lines it skips without failing.
#include <gtest/gtest.h>

#include "browserhelper/AdPatternList.h"

namespace dav::hook {
namespace {

struct Case {
  const wchar_t* rule;
  const wchar_t* address;
  bool matches;
};

TEST(AdPatternList, TableOfRules) {
  const Case cases[] = {
      {L"||ads.example.com^", L"http://ads.example.com/banner.gif", true},
      {L"||ads.example.com^", L"https://img.ads.example.com/x.gif", true},
      {L"||ads.example.com^", L"http://ADS.Example.COM", true},
      {L"||ads.example.com^", L"http://badads.example.com/x.gif", false},
      {L"||ads.example.com^", L"http://ads.example.community/x.gif", false},
      {L"||ads.example.com^", L"http://www.example.com/?u=ads.example.com", false},
      {L"||ads.example.com/img/", L"http://ads.example.com/img/a.gif", true},
      {L"||ads.example.com/img/", L"http://ads.example.com/page/a.gif", false},
      {L"||ads.", L"http://ads.shop.example/x.gif", true},
      {L"||ads.", L"http://downloads.example.com/x.gif", false},
      {L"/banner/*", L"http://www.example.com/banner/top.gif", true},
      {L"/banner/*", L"http://www.example.com/banners/top.gif", false},
      {L"/ad/*/img^", L"http://x.example/ad/123/img?x=1", true},
      {L"/ad/*/img^", L"http://x.example/ad/123/img", true},
      {L"/ad/*/img^", L"http://x.example/ad/123/imgs", false},
      {L"|http://ads.", L"http://ads.example.com/", true},
      {L"|http://ads.", L"https://x.example/?http://ads.", false},
      {L".gif|", L"http://x.example/a.gif", true},
      {L".gif|", L"http://x.example/a.gif?x", false},
      {L"*/adframe*", L"http://x.example/adframe.html", true},
      {L"banner", L"http://x.example/BANNER.png", true},
  };
  for (const Case& c : cases) {
    AdPatternList list;
    list.Add(c.rule);
    EXPECT_EQ(list.RuleCount(), 1u) << testing::PrintToString(std::wstring(c.rule));
    EXPECT_EQ(list.Matches(c.address), c.matches)
        << testing::PrintToString(std::wstring(c.rule)) << " on " << testing::PrintToString(std::wstring(c.address));
  }
}

TEST(AdPatternList, AnExceptionWinsOverEveryRule) {
  AdPatternList list;
  list.Add(L"||example.com^\n@@||cdn.example.com^\r\n/ads/*\r@@/ads/logo.");
  EXPECT_TRUE(list.Matches(L"http://www.example.com/x.gif"));
  EXPECT_FALSE(list.Matches(L"http://cdn.example.com/x.gif"));
  EXPECT_TRUE(list.Matches(L"http://elsewhere.org/ads/top.gif"));
  EXPECT_FALSE(list.Matches(L"http://elsewhere.org/ads/logo.png"));
  EXPECT_EQ(list.RuleCount(), 4u);
}

TEST(AdPatternList, LinesOutsideTheSubsetAreSkippedAndTheRestStillWorks) {
  AdPatternList list;
  list.Add(L"[Adblock Plus 2.0]\n"
           L"! Title: a list\n"
           L"\n"
           L"example.com##.ad-box\n"
           L"example.com#@#.ad-box\n"
           L"example.com#?#div:has(> a)\n"
           L"/banner\\d+/\n"
           L"||tracker.example^$third-party\n"
           L"@@||x.example^$document\n"
           L"a|b\n"
           L"   ||ads.example.net^   \n"
           L"\xFEFF/popunder.");
  EXPECT_EQ(list.RuleCount(), 2u);
  EXPECT_EQ(list.SkippedCount(), 7u);
  EXPECT_TRUE(list.Matches(L"http://ads.example.net/a.gif"));
  EXPECT_TRUE(list.Matches(L"http://x.example/popunder.js"));
  EXPECT_FALSE(list.Matches(L"http://tracker.example/a.gif"));
  EXPECT_FALSE(list.Matches(L"http://example.com/banner12.gif"));
}

TEST(AdPatternList, AnEmptyListAndAnEmptyAddressMatchNothing) {
  AdPatternList list;
  EXPECT_FALSE(list.Matches(L"http://ads.example.com/"));
  list.Add(L"/ads/*");
  EXPECT_FALSE(list.Matches(L""));
}

TEST(AdPatternList, OverLongRulesAreSkipped) {
  AdPatternList list;
  list.Add(std::wstring(AdPatternList::kLongestRule + 1, L'a'));
  EXPECT_EQ(list.RuleCount(), 0u);
  EXPECT_EQ(list.SkippedCount(), 1u);
}

TEST(AdPatternList, TheBuiltInListKnowsCommonAdServersAndSparesOrdinaryImages) {
  AdPatternList list;
  list.Add(BuiltInAdPatterns());
  EXPECT_GT(list.RuleCount(), 20u);
  EXPECT_EQ(list.SkippedCount(), 0u);
  EXPECT_TRUE(list.Matches(L"https://ad.doubleclick.net/ddm/ad/x.gif"));
  EXPECT_TRUE(list.Matches(L"http://ads.shop.example/top.gif"));
  EXPECT_TRUE(list.Matches(L"http://www.example.com/banners/468.gif"));
  EXPECT_FALSE(list.Matches(L"http://www.example.com/images/logo.gif"));
  EXPECT_FALSE(list.Matches(L"http://downloads.example.com/shot.png"));
  EXPECT_FALSE(list.Matches(L"http://www.example.com/roads/map.png"));
}

}  // namespace
}  // namespace dav::hook
