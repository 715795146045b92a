/*
 * Tests the pure matching helpers with fixed inputs. The helpers search and remove titles in a
 * collection, test an address against a list, strip a scheme from a URL, and take a site name from
 * a URL. The parameterised suites hold one case per row, and each row is checked on its own.
 */
#include "helperlink/protected/ProtectedMatching.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

TEST(FindInCollection, SearchesFromTheLastEntryAndReturnsItsPosition) {
  const TitleCollection titles = {L"ads", L"shop", L"ads"};
  // Positions are 1-based, counted from the front but found by searching from the back, with 0
  // meaning no match. In substring mode the last entry contained in the text wins.
  EXPECT_EQ(FindInCollection(L"ads", titles, false), 3u);
  EXPECT_EQ(FindInCollection(L"shop", titles, false), 2u);
  EXPECT_EQ(FindInCollection(L"none", titles, false), 0u);
  EXPECT_EQ(FindInCollection(L"http://shop.example.com/ads", titles, true), 3u);
  EXPECT_EQ(FindInCollection(L"http://shop.example.com/", titles, true), 2u);
}

TEST(FindInCollection, ComparesWithLetterCaseInBothModes) {
  const TitleCollection titles = {L"Ads"};
  // Both modes of FindInCollection compare with case, while IsProtectedAddress below ignores case.
  EXPECT_EQ(FindInCollection(L"ads", titles, false), 0u);
  EXPECT_EQ(FindInCollection(L"http://ADS.example.com/x", titles, true), 0u);
  EXPECT_EQ(FindInCollection(L"http://Ads.example.com/x", titles, true), 1u);
  EXPECT_EQ(FindInCollection(L"Ads.example", titles, false), 0u) << "exact mode needs equality";
}

TEST(FindInCollection, EmptyCollectionFindsNothing) {
  EXPECT_EQ(FindInCollection(L"x", TitleCollection{}, true), 0u);
}

TEST(RemoveFromCollection, RemovesEveryEqualEntryAndCountsThem) {
  TitleCollection titles = {L"a", L"b", L"a", L"A", L"a"};
  // Only the three exact "a" entries go; "A" differs in case and stays.
  EXPECT_EQ(RemoveFromCollection(L"a", titles), 3u);
  EXPECT_EQ(titles, (TitleCollection{L"b", L"A"}));
  EXPECT_EQ(RemoveFromCollection(L"z", titles), 0u);
  EXPECT_EQ(titles.size(), 2u);
}

struct AddressCase {
  const wchar_t* address;
  std::vector<std::wstring> list;
  bool protectedExpected;
};

class IsProtectedAddressCases : public ::testing::TestWithParam<AddressCase> {};

TEST_P(IsProtectedAddressCases, MatchesEntriesWithoutRegardToCase) {
  const auto& c = GetParam();
  EXPECT_EQ(IsProtectedAddress(c.address, c.list), c.protectedExpected) << c.address;
}

// An entry matches anywhere in the address, with no regard to label boundaries, so "co" protects
// news.co.uk. An empty entry matches nothing, even though it is contained in every string.
INSTANTIATE_TEST_SUITE_P(
    Addresses, IsProtectedAddressCases,
    ::testing::Values(AddressCase{L"http://ADS.example.com/x", {L"Ads"}, true},
                      AddressCase{L"http://www.example.com/", {L"other", L"EXAMPLE"}, true},
                      AddressCase{L"http://example.com/", {L"www.example"}, false},
                      AddressCase{L"", {L"a", L"b"}, false},
                      AddressCase{L"http://x/", {L""}, false},
                      AddressCase{L"http://x/", {}, false},
                      AddressCase{L"http://news.co.uk/", {L"co"}, true}));

struct SchemeCase {
  const wchar_t* url;
  const wchar_t* stripped;
};

class StripSchemeCases : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(StripSchemeCases, CutsAfterTheLastDoubleSlashOfTheFirstTenCharacters) {
  EXPECT_EQ(StripScheme(GetParam().url), GetParam().stripped);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, StripSchemeCases,
    ::testing::Values(SchemeCase{L"http://shop.example.com/page", L"shop.example.com/page"},
                      SchemeCase{L"https://news.example.com", L"news.example.com"},
                      SchemeCase{L"http:\\\\host\\x", L"host\\x"},
                      SchemeCase{L"example.com", L"example.com"},
                      SchemeCase{L"", L""},
                      SchemeCase{L"//h", L"h"},
                      SchemeCase{L"http:////x/y", L"x/y"},
                      // A "//" beyond the first ten characters is not a scheme separator.
                      SchemeCase{L"example.com//x", L"example.com//x"},
                      SchemeCase{L"abcdefghi//x", L"abcdefghi//x"},
                      SchemeCase{L"abcdefgh//x", L"x"}));

struct SiteCase {
  const wchar_t* url;
  const wchar_t* site;
};

class SiteNameCases : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteNameCases, FollowsTheLabelCountRule) {
  EXPECT_EQ(SiteNameFromURL(GetParam().url), GetParam().site) << GetParam().url;
}

// After the scheme and everything from the first slash are cut, a host of two or three labels
// gives its second-to-last label. So example.com and shop.example.com give example, and
// example.co.uk gives co. A host of one label, or of four or more, is returned whole, dotted
// numbers included, and letter case is kept.
INSTANTIATE_TEST_SUITE_P(
    Urls, SiteNameCases,
    ::testing::Values(SiteCase{L"http://shop.example.com/page", L"example"},
                      SiteCase{L"example.com", L"example"},
                      SiteCase{L"https://news.example.com", L"example"},
                      SiteCase{L"a.b.example.com", L"a.b.example.com"},
                      SiteCase{L"192.168.0.1", L"192.168.0.1"},
                      SiteCase{L"http://localhost/x", L"localhost"},
                      SiteCase{L"http://shop.example.co.uk/", L"shop.example.co.uk"},
                      SiteCase{L"http://example.co.uk/", L"co"},
                      SiteCase{L"http://Shop.Example.com/", L"Example"},
                      SiteCase{L"", L""}));

}  // namespace
}  // namespace dav
