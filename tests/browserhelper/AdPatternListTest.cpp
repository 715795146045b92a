// The list of suspicious addresses: host anchors, plain parts, wildcards and separators,
// exceptions, the lines it skips without failing, addresses a page made long on purpose, and the
// answers of the fast matcher against the plain definition of the rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "browserhelper/AdPatternList.h"
#include "browserhelper/AddressParts.h"

namespace dav::hook {
namespace {

std::wstring Repeat(std::wstring_view piece, std::size_t times) {
  std::wstring text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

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

// Addresses and rules chosen to make a matcher that goes back, or copies the host per label, take
// seconds: each is answered, and answered right, by its first kLongestJudgedAddress characters.
TEST(AdPatternList, AddressesMadeLongOnPurposeAreJudgedByTheirFirstPart) {
  const std::wstring manyAs = L"a*" + Repeat(L"a", 1000) + L"b";  // within the longest rule
  ASSERT_LE(manyAs.size(), AdPatternList::kLongestRule);
  const std::wstring builtIn(BuiltInAdPatterns());
  // The address just up to the limit ends in "/x"; one character more and its end is unknown.
  const std::wstring upToTheLimit = L"http://e.example/" + Repeat(L"a", kLongestJudgedAddress - 19) + L"/x";
  ASSERT_EQ(upToTheLimit.size(), kLongestJudgedAddress);
  struct LongCase {
    const wchar_t* what;
    std::wstring list;
    std::wstring address;
    bool matches;
  };
  const LongCase cases[] = {
      {L"built-in list, host of 320,000 characters", builtIn, L"data:,x://" + Repeat(L"a.", 160000), false},
      {L"built-in list, host of 640,000 characters", builtIn, L"data:,x://" + Repeat(L"a.", 320000), false},
      {L"built-in list, an ad server under 1,000 labels", builtIn,
       L"http://" + Repeat(L"a.", 1000) + L"doubleclick.net/x.gif", true},
      {L"built-in list, an ad server after the judged part", builtIn,
       L"http://" + Repeat(L"a.", 160000) + L"doubleclick.net/x.gif", false},
      {L"built-in list, an ad server before 320,000 characters", builtIn,
       L"http://ads.example.com/" + Repeat(L"a", 320000), true},
      {L"built-in list, an ad path after the judged part", builtIn,
       L"http://www.example.com/?" + Repeat(L"a.", 160000) + L"/ads/", false},
      {L"a*, 1,000 a, b on 4,000 a", manyAs, L"http://x/" + Repeat(L"a", 4000), false},
      {L"a*, 1,000 a, b on 8,000 a", manyAs, L"http://x/" + Repeat(L"a", 8000), false},
      {L"a*, 1,000 a, b on 64,000 a", manyAs, L"http://x/" + Repeat(L"a", 64000), false},
      {L"a*, 1,000 a, b on 128,000 a", manyAs, L"http://x/" + Repeat(L"a", 128000), false},
      {L"a*, 1,000 a, b on 1,000 a and b", manyAs, L"http://x/" + Repeat(L"a", 1000) + L"b", false},
      {L"a*, 1,000 a, b on 1,001 a and b", manyAs, L"http://x/" + Repeat(L"a", 1001) + L"b", true},
      {L"a*, 1,000 a, b on 2,000 a, b, 64,000 a", manyAs,
       L"http://x/" + Repeat(L"a", 2000) + L"b" + Repeat(L"a", 64000), true},
      {L"a*, 1,000 a, b with the b after the judged part", manyAs, L"http://x/" + Repeat(L"a", 64000) + L"b", false},
      {L"many stars on 3,000 a", L"*a*a*a*a*a*a*a*a*a*a*a*a*b", L"http://" + Repeat(L"a", 3000), false},
      {L"many stars on 2,000 a and b", L"*a*a*a*a*a*a*a*a*a*a*a*a*b", L"http://" + Repeat(L"a", 2000) + L"b", true},
      {L"1,000 separators on 64,000 slashes", Repeat(L"^", 1000) + L"x", Repeat(L"/", 64000), false},
      {L"a host rule on a host of 320,000 characters", L"||a.a.a^", L"http://" + Repeat(L"a.", 160000) + L"a/", false},
      {L"a host rule on a host of 2,000 characters", L"||a.a.a^", L"http://" + Repeat(L"a.", 1000) + L"a/", true},
      {L"an end anchor within the judged part", L".gif|", L"http://x.example/" + Repeat(L"a", 2000) + L".gif", true},
      {L"an end anchor after the judged part", L".gif|", L"http://x.example/" + Repeat(L"a", 3000) + L".gif", false},
      {L"a separator at the end of a whole address", L"/x^", upToTheLimit, true},
      {L"a separator at the end of the judged part", L"/x^", upToTheLimit + L"yz", false},
      {L"an exception after the judged part leaves the rule", L"/ads/*\n@@.png|",
       L"http://x.example/ads/" + Repeat(L"a", 3000) + L".png", true},
  };
  for (const LongCase& c : cases) {
    AdPatternList list;
    list.Add(c.list);
    EXPECT_EQ(list.SkippedCount(), 0u) << testing::PrintToString(std::wstring(c.what));
    EXPECT_EQ(list.Matches(c.address), c.matches) << testing::PrintToString(std::wstring(c.what));
  }
}

// The plain definition of a rule: tried at every place it may begin, going back at each star to
// the next possible place. Slow (address length squared times the rule's), for short addresses.
bool CharMatches(wchar_t pattern, wchar_t text) {
  if (pattern != L'^') return pattern == text;
  const bool word = (text >= L'a' && text <= L'z') || (text >= L'0' && text <= L'9') || text == L'_' ||
                    text == L'-' || text == L'.' || text == L'%' || text >= 0x80;
  return !word;
}

bool MatchesFrom(std::wstring_view text, std::size_t i, std::wstring_view body, bool toEnd) {
  if (body.empty()) return !toEnd || i == text.size();
  if (body.front() == L'*') {
    for (std::size_t k = i; k <= text.size(); ++k) {
      if (MatchesFrom(text, k, body.substr(1), toEnd)) return true;
    }
    return false;
  }
  if (i < text.size() && CharMatches(body.front(), text[i]) && MatchesFrom(text, i + 1, body.substr(1), toEnd)) {
    return true;
  }
  return body.front() == L'^' && i == text.size() && MatchesFrom(text, i, body.substr(1), toEnd);
}

bool PlainDefinition(std::wstring_view rule, std::wstring_view address) {
  std::wstring text(address);
  for (auto& c : text) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  const bool host = rule.starts_with(L"||");
  const bool start = !host && rule.starts_with(L"|");
  rule.remove_prefix(host ? 2 : start ? 1 : 0);
  const bool end = rule.ends_with(L"|");
  if (end) rule.remove_suffix(1);
  std::wstring body(rule);
  for (auto& c : body) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (start && at != 0) break;
    if (host) {
      const auto scheme = text.find(L"://");
      if (scheme == std::wstring::npos) return false;
      const std::size_t hostStart = scheme + 3;
      const std::size_t hostEnd = std::min(text.find_first_of(L"/?#:\\", hostStart), text.size());
      if (at < hostStart || at >= hostEnd || (at != hostStart && text[at - 1] != L'.')) continue;
    }
    if (MatchesFrom(text, at, body, end)) return true;
  }
  return false;
}

// Short rules and addresses from a small alphabet that makes parts overlap, separators and ends
// meet, and host labels repeat, drawn by a fixed generator: the list answers as the definition.
TEST(AdPatternList, AnswersAsThePlainDefinitionOfTheRules) {
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  const auto draw = [&](std::wstring_view alphabet, std::uint32_t longest) {
    std::wstring text;
    const auto letters = static_cast<std::uint32_t>(alphabet.size());
    for (std::uint32_t i = next(longest + 1); i > 0; --i) text += alphabet[next(letters)];
    return text;
  };
  std::size_t marked = 0;
  std::size_t judged = 0;
  for (int round = 0; round < 20000; ++round) {
    static constexpr std::wstring_view kAnchors[] = {L"", L"|", L"||"};
    const std::wstring rule = std::wstring(kAnchors[next(3)]) + draw(L"aab.A/*^", 7) + (next(2) ? L"|" : L"");
    const std::wstring address = (next(4) ? L"http://" : L"") + draw(L"ab.", 6) + draw(L"abA./?", 10);
    AdPatternList list;
    list.Add(rule);
    if (list.RuleCount() != 1) continue;  // nothing left after the stars, or a regular expression
    ++judged;
    const bool expected = PlainDefinition(rule, address);
    marked += expected ? 1 : 0;
    ASSERT_EQ(list.Matches(address), expected)
        << testing::PrintToString(rule) << " on " << testing::PrintToString(address);
  }
  // Both answers were drawn often enough for the comparison to mean something.
  EXPECT_GT(marked, judged / 20);
  EXPECT_LT(marked, judged - judged / 20);
}

}  // namespace
}  // namespace dav::hook
