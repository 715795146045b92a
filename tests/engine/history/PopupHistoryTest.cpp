/*
 * Tests PopupHistory against fakes. A RecordingInternetExplorer and a FakeShell sit behind a
 * PopupOpener, ScriptedPrompts stands in for message boxes, and a counting announcement runs on
 * each kill. A RecordingObserver logs every notification as text. The tests cover adding, counting
 * and clearing, and the order of notifications. They check that a failing announcement or observer
 * does not stop the other steps, and how entries reopen, including reopens nested inside another.
 * They also cover the limits on kept addresses and request data, where the oldest entries give up
 * their post data first.
 */
#include "engine/history/PopupHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "fakes/FakeShell.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

// Writes down what the list view, the label and the commands would be told.
class RecordingObserver final : public HistoryObserver {
 public:
  // Logs before throwing, so a refused item still shows in events.
  void EntryAdded(std::size_t index) override {
    events.push_back(L"added " + std::to_wstring(index));
    if (failAdd) throw std::runtime_error("list view refused the item");
  }
  void EntriesChanged(std::size_t first, std::size_t last) override {
    events.push_back(L"changed " + std::to_wstring(first) + L"-" + std::to_wstring(last));
  }
  void HistoryCleared() override { events.push_back(L"cleared"); }
  void CommandsEnabled(bool bEnable) override {
    events.push_back(bEnable ? L"enabled" : L"disabled");
  }
  void CounterCaptionChanged(std::wstring_view caption) override {
    events.push_back(std::wstring(caption));
  }
  // Set by a test to make EntryAdded throw.
  bool failAdd = false;
  std::vector<std::wstring> events;
};

// Builds an IE entry with only the address, height and width set; the rest comes from RecordOf.
PopupRecord InternetExplorerEntry(std::wstring url, std::int32_t height, std::int32_t width) {
  PopupRequest request;
  request.browser = L"IE";
  request.url = std::move(url);
  request.height = height;
  request.width = width;
  return RecordOf(request);
}

class PopupHistoryTest : public ::testing::Test {
 protected:
  // The observer is attached here, once every member exists. history takes opener and a lambda
  // capturing this, so opener is declared before it.
  PopupHistoryTest() { history.SetObserver(&observer); }

  testing::RecordingInternetExplorer internetExplorer;
  testing::FakeShell shell;
  testing::ScriptedPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
  int announced = 0;
  bool failAnnouncement = false;
  // Counts every call and, when failAnnouncement is set, throws after counting.
  PopupHistory history{opener, [this] {
                         ++announced;
                         if (failAnnouncement) throw std::runtime_error("no sound device");
                       }};
  RecordingObserver observer;
};

TEST_F(PopupHistoryTest, StartsEmptyWithTheCounterAtZeroAndTheCommandsDisabled) {
  EXPECT_TRUE(history.Entries().empty());
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 0");
  EXPECT_FALSE(history.CommandsEnabled());
}

TEST_F(PopupHistoryTest, EveryEntryIsKeptAnnouncedCountedAndEnablesTheCommands) {
  const auto first = NetscapeRecord(L"http://one.example/");
  const auto second = InternetExplorerEntry(L"http://two.example/", 300, 200);
  history.AddPopupToList(first);
  history.AddPopupToList(second);

  EXPECT_EQ(history.Entries(), (std::vector<PopupRecord>{first, second}));
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 2");
  EXPECT_TRUE(history.CommandsEnabled());
  EXPECT_EQ(announced, 2);
  // Each add notifies in this order: the new index, the enabled commands, then the new caption.
  EXPECT_EQ(observer.events,
            (std::vector<std::wstring>{L"added 0", L"enabled", L"Pop Ups Killed: 1", L"added 1",
                                       L"enabled", L"Pop Ups Killed: 2"}));
}

TEST_F(PopupHistoryTest, EachFieldComesBackAsItWasGivenAndInTheListsColumnOrder) {
  // The 5000-character field comes back whole, although it is longer than the 2083-character
  // address limit.
  const PopupRecord full{L"IE", L"http://ads.example/x?y=z", L"frame", L"16", std::wstring(5000, L'p'),
                         L"Referer: a\r\n", L"480", L"640", L"-10", L"20", L"False", L"True", L"False"};
  // Every field but the browser is empty, and Field must give back empty text for each.
  const PopupRecord sparse{L"NN", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L""};
  history.AddPopupToList(full);
  history.AddPopupToList(sparse);
  ASSERT_EQ(history.Count(), 2u);
  EXPECT_EQ(history.Entry(0), full);
  EXPECT_EQ(history.Entry(1), sparse);

  // Pairs each PopupField with the member of full it must read.
  const struct {
    PopupField field;
    const std::wstring& text;
  } columns[] = {{PopupField::Url, full.url},           {PopupField::Flags, full.flags},
                 {PopupField::FrameName, full.frameName}, {PopupField::PostData, full.postData},
                 {PopupField::Headers, full.headers},   {PopupField::Height, full.height},
                 {PopupField::Width, full.width},       {PopupField::Left, full.left},
                 {PopupField::Top, full.top},           {PopupField::StatusBar, full.statusBar},
                 {PopupField::MenuBar, full.menuBar},   {PopupField::ToolBar, full.toolBar},
                 {PopupField::Browser, full.browser}};
  for (const auto& column : columns) {
    EXPECT_EQ(history.Field(0, column.field), column.text) << static_cast<int>(column.field);
    EXPECT_EQ(history.Field(1, column.field), column.field == PopupField::Browser ? L"NN" : L"");
  }
  // An index past the end gives empty text instead of failing.
  EXPECT_EQ(history.Field(2, PopupField::Url), L"") << "beyond the history";
}

TEST_F(PopupHistoryTest, AnAcceleratedKillIsAnnouncedButNeitherKeptNorCounted) {
  // An accelerated kill only runs the announcement.
  history.PopUpWasBlocked();
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(history.Entries().empty());
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 0");
  EXPECT_FALSE(history.CommandsEnabled());
}

TEST_F(PopupHistoryTest, ClearEmptiesTheHistoryResetsTheCounterAndDisablesTheCommands) {
  history.AddPopupToList(NetscapeRecord(L"http://one.example/"));
  history.AddPopupToList(NetscapeRecord(L"http://two.example/"));
  observer.events.clear();

  history.Clear();

  EXPECT_TRUE(history.Entries().empty());
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 0");
  EXPECT_FALSE(history.CommandsEnabled());
  // Clear reports the caption before disabling the commands, the reverse of the order on adding.
  EXPECT_EQ(observer.events,
            (std::vector<std::wstring>{L"cleared", L"Pop Ups Killed: 0", L"disabled"}));

  history.AddPopupToList(NetscapeRecord(L"http://three.example/"));
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
}

TEST_F(PopupHistoryTest, AFailingAnnouncementDoesNotStopTheOtherSteps) {
  // The announcement throws inside AddPopupToList, yet the entry, counter and commands must still
  // be updated.
  failAnnouncement = true;
  history.AddPopupToList(NetscapeRecord(L"http://one.example/"));
  EXPECT_EQ(history.Entries().size(), 1u);
  EXPECT_TRUE(history.CommandsEnabled());
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
}

TEST_F(PopupHistoryTest, AListThatRefusesTheItemDoesNotStopTheOtherSteps) {
  observer.failAdd = true;
  history.AddPopupToList(NetscapeRecord(L"http://one.example/"));
  EXPECT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(history.CommandsEnabled());
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
}

TEST_F(PopupHistoryTest, OpenLastReopensTheMostRecentEntryEveryTimeItIsAsked) {
  history.AddPopupToList(NetscapeRecord(L"http://older.example/"));
  history.AddPopupToList(NetscapeRecord(L"http://newest.example/"));
  // Reopening does not use up the entry: each call opens the newest address again, here through
  // the shell.
  for (int tick = 0; tick < 3; ++tick) EXPECT_TRUE(history.OpenLastPopup());
  EXPECT_EQ(shell.opened, std::vector<std::wstring>(3, L"http://newest.example/"));
}

TEST_F(PopupHistoryTest, WithAnEmptyHistoryNothingOpensAndNothingFails) {
  EXPECT_FALSE(history.OpenLastPopup());
  // In an empty history, index 0 names no entry for either call.
  EXPECT_FALSE(history.OpenHighlightedPopup(0));
  EXPECT_FALSE(history.OpenPopupFromItem(0));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(internetExplorer.calls.empty());
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PopupHistoryTest, OpenHighlightedNeedsASelectedEntry) {
  history.AddPopupToList(NetscapeRecord(L"http://first.example/"));
  history.AddPopupToList(NetscapeRecord(L"http://second.example/"));
  // Nothing selected, and index 2 (one past the two entries), both give false without opening
  // anything.
  EXPECT_FALSE(history.OpenHighlightedPopup(std::nullopt));
  EXPECT_FALSE(history.OpenHighlightedPopup(2));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(history.OpenHighlightedPopup(0));
  EXPECT_EQ(shell.opened, std::vector<std::wstring>{L"http://first.example/"});
}

TEST_F(PopupHistoryTest, ReopeningAnInternetExplorerEntryUsesItsRecordedValues) {
  // Height 0 and width 300: the recorded calls set Width but no Height.
  history.AddPopupToList(InternetExplorerEntry(L"http://ie.example/", 0, 300));
  EXPECT_TRUE(history.OpenLastPopup());
  // Navigate2's arguments are recorded joined by '|', and the empty ones show as nothing between
  // the bars.
  EXPECT_EQ(internetExplorer.calls,
            (std::vector<std::wstring>{L"Create", L"Navigate2=http://ie.example/|0|||", L"Width=300",
                                       L"StatusBar=True", L"MenuBar=True", L"ToolBar=True",
                                       L"Visible=True", L"BringToTop"}));
}

TEST_F(PopupHistoryTest, AFailingReopenIsShownAndLeavesTheHistoryUnchanged) {
  history.AddPopupToList(InternetExplorerEntry(L"http://ie.example/", 100, 100));
  // Navigate2 fails, which must show one prompt and leave the history, counter and commands as
  // they were.
  internetExplorer.failing.insert(L"Navigate2");
  const auto before = history.Entries();
  EXPECT_FALSE(history.OpenLastPopup());
  EXPECT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(history.Entries(), before);
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
  EXPECT_TRUE(history.CommandsEnabled());
}

TEST_F(PopupHistoryTest, AReopenAskedForDuringAnotherOneIsDropped) {
  history.AddPopupToList(InternetExplorerEntry(L"http://ie.example/", 100, 100));
  // The browser's creation pumps messages: the tray menu's "Open Last Pop Up" may arrive inside.
  std::vector<bool> nestedResults;
  // Runs inside the outer reopen's Create call. Only the first Create nests, since nestedResults
  // is filled by then.
  internetExplorer.onCall = [&](const std::wstring& name) {
    if (name != L"Create" || !nestedResults.empty()) return;
    EXPECT_TRUE(history.IsReopening());
    nestedResults.push_back(history.OpenLastPopup());
    nestedResults.push_back(history.OpenPopupFromItem(0));
  };
  EXPECT_TRUE(history.OpenLastPopup());
  // Both nested requests are dropped while the outer reopen is under way.
  EXPECT_EQ(nestedResults, (std::vector<bool>{false, false}));
  EXPECT_FALSE(history.IsReopening());
  EXPECT_TRUE(history.OpenLastPopup());  // and the next one, after it, opens again
}

// ---- What an entry keeps of what a page chose -------------------------------------------------

PopupRecord PostedEntry(std::wstring url, std::size_t postData, std::size_t headers) {
  // Post data and headers are runs of 'p' and 'h' of the given lengths, so an entry's request size
  // is exactly their sum.
  PopupRequest request;
  request.browser = L"IE";
  request.url = std::move(url);
  request.postData = std::wstring(postData, L'p');
  request.headers = std::wstring(headers, L'h');
  return RecordOf(request);
}

TEST_F(PopupHistoryTest, AnEntryKeepsItsAddressUpTo2083CharactersAndItsPostDataWholeOrNotAtAll) {
  const HistoryLimits limits;
  ASSERT_EQ(limits.fieldCharacters, 2083u);
  ASSERT_EQ(limits.requestCharactersPerEntry, 256u * 1024);
  // 262144 characters of post data and headers together per entry.
  const std::size_t perEntry = limits.requestCharactersPerEntry;
  const std::wstring web = L"http://ads.example/?";
  const struct {
    std::size_t urlLength, postData, headers;
    bool addressCut, postDataDropped;
  } cases[] = {
      {2083, perEntry - 100, 100, false, false},  // both at their limits: kept whole
      {2084, 0, 0, true, false},                  // one character beyond: the address is cut
      {100000, 10, 10, true, false},              // a data: address of a page's choosing
      {40, perEntry, 1, false, true},             // together beyond one entry's share: neither kept
      {40, perEntry + 1, 0, false, true},
      {40, 0, perEntry + 1, false, true},
      {40, 1024 * 1024, 20, false, true},         // the 1 MB form
  };
  for (const auto& c : cases) {
    history.Clear();
    // The prefix has 20 characters, so a length of 2083 pads it with 2063 'u's; each address has
    // exactly urlLength characters.
    const std::wstring url = web + std::wstring(c.urlLength - web.size(), L'u');
    const PopupRecord posted = PostedEntry(url, c.postData, c.headers);
    history.AddPopupToList(posted);
    const std::string name = "address " + std::to_string(c.urlLength) + ", post data " + std::to_string(c.postData) +
                             ", headers " + std::to_string(c.headers);
    ASSERT_EQ(history.Count(), 1u) << name;
    const PopupRecord kept = history.Entry(0);
    EXPECT_EQ(kept.addressCut, c.addressCut) << name;
    EXPECT_EQ(kept.postDataDropped, c.postDataDropped) << name;
    // substr(0, 2083) is the whole address when it is no longer than that, so one expectation fits
    // both cut and uncut cases.
    EXPECT_EQ(kept.url, url.substr(0, 2083)) << name;
    EXPECT_EQ(kept.postData, c.postDataDropped ? L"" : posted.postData) << name;
    EXPECT_EQ(kept.headers, c.postDataDropped ? L"" : posted.headers) << name;
    // Only what is kept counts, so an entry whose data was dropped adds 0.
    EXPECT_EQ(history.RequestCharacters(), kept.postData.size() + kept.headers.size()) << name;
    EXPECT_EQ(history.AddressCut(0), c.addressCut) << name;
    EXPECT_EQ(history.PostDataDropped(0), c.postDataDropped) << name;
    // The rest of the entry is kept as it came.
    EXPECT_EQ(kept.flags, posted.flags);
    EXPECT_EQ(kept.statusBar, posted.statusBar);
    EXPECT_EQ(kept.browser, L"IE");
  }
  // Each case starts with Clear, so only the last case's entry is counted.
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
}

TEST_F(PopupHistoryTest, TheOldestEntriesGiveUpTheirPostDataFirstAndEveryEntryStaysListed) {
  const HistoryLimits limits;
  // 20 posts of 204800 make 4096000 characters; the assert pins the total at no less than that and
  // below 21 posts' worth.
  constexpr std::size_t kPosted = 200 * 1024;  // within one entry's share; 20 of them fit the total
  const std::size_t fitting = limits.requestCharactersInTotal / kPosted;
  ASSERT_EQ(fitting, 20u);
  // Entry 0 carries no request data, so when room is needed the search must pass over it.
  history.AddPopupToList(PostedEntry(L"http://get.example/", 0, 0));  // holds nothing to give up
  for (std::size_t i = 0; i < fitting; ++i) history.AddPopupToList(PostedEntry(L"http://post.example/", kPosted, 0));
  EXPECT_EQ(history.RequestCharacters(), fitting * kPosted);
  for (std::size_t i = 0; i <= fitting; ++i) EXPECT_FALSE(history.PostDataDropped(i)) << i;

  observer.events.clear();
  // The 21st post exceeds the total. Entry 1, the oldest one holding data, gives up its 204800,
  // and the total stays at 20 posts.
  history.AddPopupToList(PostedEntry(L"http://post.example/latest", kPosted, 0));
  EXPECT_EQ(observer.events.front(), L"changed 0-1") << "the entry without post data is passed over";
  EXPECT_FALSE(history.PostDataDropped(0));
  EXPECT_TRUE(history.PostDataDropped(1));
  for (std::size_t i = 2; i < history.Count(); ++i) EXPECT_FALSE(history.PostDataDropped(i)) << i;
  EXPECT_EQ(history.RequestCharacters(), fitting * kPosted);
  EXPECT_EQ(history.Field(1, PopupField::PostData), L"");

  // Half as much again fits only when the next oldest gives its up as well, and no more of them.
  observer.events.clear();
  // 102400 characters in all. Entry 2 gives up its 204800, leaving 19 × 204800 + 102400 = 3993600.
  history.AddPopupToList(PostedEntry(L"http://post.example/half", kPosted / 2 - 5, 5));
  EXPECT_EQ(observer.events.front(), L"changed 2-2");
  EXPECT_TRUE(history.PostDataDropped(2));
  EXPECT_FALSE(history.PostDataDropped(3));
  EXPECT_FALSE(history.PostDataDropped(history.Count() - 1));
  EXPECT_LE(history.RequestCharacters(), limits.requestCharactersInTotal);
  // One plain entry, 20 posts, the latest and the half make 23; no entry was removed.
  EXPECT_EQ(history.Count(), fitting + 3);
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: " + std::to_wstring(fitting + 3));

  // After Clear the whole total is there again.
  history.Clear();
  // Clear also resets the request total, so 20 posts fit again without any being dropped.
  EXPECT_EQ(history.RequestCharacters(), 0u);
  for (std::size_t i = 0; i < fitting; ++i) history.AddPopupToList(PostedEntry(L"http://post.example/", kPosted, 0));
  for (std::size_t i = 0; i < fitting; ++i) EXPECT_FALSE(history.PostDataDropped(i)) << i;
}

// Forms of many sizes, each of its own text, through the shared store's growth from its first
// block to the whole total and many times round it: every entry that still holds its post data
// and headers holds its own, only the oldest gave theirs up, and little more was given up than
// the newest needed.
TEST_F(PopupHistoryTest, EveryEntryKeepsItsOwnPostDataWhileTheStoreGrowsAndWrapsRound) {
  const HistoryLimits limits;
  constexpr std::size_t kLargest = 100 * 1024;
  std::vector<PopupRecord> posted;
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed makes the sizes the same on every run.
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (std::size_t i = 0; i < 400; ++i) {
    // Entries 7, 57, 107 and so on get no post data; the others get 1 to 102400 characters.
    const std::size_t size = i % 50 == 7 ? 0 : 1 + next() % kLargest;  // now and then a plain address
    PopupRecord entry = PostedEntry(L"http://post.example/" + std::to_wstring(i), size, size % 97);
    // Each entry's data uses its own letter and starts with the character 0x100 + i, so data read
    // from another entry cannot compare equal.
    std::fill(entry.postData.begin(), entry.postData.end(), static_cast<wchar_t>(L'A' + i % 50));
    if (!entry.postData.empty()) entry.postData.front() = static_cast<wchar_t>(0x100 + i);
    posted.push_back(entry);
    history.AddPopupToList(entry);
    // Checked right away, before later entries can take over the room.
    ASSERT_EQ(history.Field(i, PopupField::PostData), entry.postData) << i;
    ASSERT_EQ(history.Field(i, PopupField::Headers), entry.headers) << i;
  }
  ASSERT_EQ(history.Count(), posted.size());
  std::size_t kept = 0;
  bool holding = false;
  for (std::size_t i = 0; i < posted.size(); ++i) {
    const PopupRecord entry = history.Entry(i);
    EXPECT_EQ(entry.url, posted[i].url);
    if (posted[i].postData.empty()) continue;
    // Every dropped entry must come before the first one that still holds its data.
    if (entry.postDataDropped) {
      EXPECT_FALSE(holding) << i << " gave up its post data while an older entry kept its";
      EXPECT_EQ(entry.postData, L"") << i;
      continue;
    }
    holding = true;  // no entry after the first that holds its data gave its up
    EXPECT_EQ(entry.postData, posted[i].postData) << i;
    EXPECT_EQ(entry.headers, posted[i].headers) << i;
    kept += entry.postData.size() + entry.headers.size();
  }
  // The history's total must equal exactly what the kept entries hold.
  EXPECT_EQ(history.RequestCharacters(), kept);
  EXPECT_LE(kept, limits.requestCharactersInTotal);
  // At most 2 × 102400 characters of the total stay unused, so little beyond the newest entry's
  // need was given up.
  EXPECT_GE(kept + 2 * kLargest, limits.requestCharactersInTotal);
  // Entry 0 held post data and is the oldest, so by the end it has given it up.
  EXPECT_TRUE(history.PostDataDropped(0));

  // The newest reopens with its own post data.
  ASSERT_TRUE(history.OpenLastPopup());
  ASSERT_FALSE(internetExplorer.calls.empty());
  // The Navigate2 call must carry the newest entry's own post data and headers after its address.
  EXPECT_NE(std::find(internetExplorer.calls.begin(), internetExplorer.calls.end(),
                      L"Navigate2=" + posted.back().url + L"|0||" + posted.back().postData + L"|" +
                          posted.back().headers),
            internetExplorer.calls.end());
}

TEST_F(PopupHistoryTest, AnEntryThatGaveUpItsPostDataReopensByItsAddressAloneAndTheOthersWithTheirs) {
  // With request limits of 10, the first entry's 6 + 4 = 10 fits. The second's 3 + 2 raises the
  // total to 15, so the first gives up its 10. The third's 11 exceeds the limit alone and is never
  // kept.
  const HistoryLimits small{2083, 10, 10};
  PopupHistory limited(opener, [] {}, small);
  limited.AddPopupToList(PostedEntry(L"http://first.example/form", 6, 4));   // kept, then given up
  limited.AddPopupToList(PostedEntry(L"http://second.example/form", 3, 2));  // kept
  limited.AddPopupToList(PostedEntry(L"http://big.example/form", 11, 0));    // never kept
  ASSERT_TRUE(limited.PostDataDropped(0));
  ASSERT_FALSE(limited.PostDataDropped(1));
  ASSERT_TRUE(limited.PostDataDropped(2));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(limited.OpenPopupFromItem(i)) << i;
  std::vector<std::wstring> navigations;
  for (const auto& call : internetExplorer.calls) {
    if (call.rfind(L"Navigate2=", 0) == 0) navigations.push_back(call);
  }
  // An entry without its data navigates with empty post data and headers, by its address alone.
  EXPECT_EQ(navigations, (std::vector<std::wstring>{L"Navigate2=http://first.example/form|0|||",
                                                    L"Navigate2=http://second.example/form|0||ppp|hh",
                                                    L"Navigate2=http://big.example/form|0|||"}));
  EXPECT_TRUE(prompts.shown.empty()) << "the list already marks such an entry";
}

TEST_F(PopupHistoryTest, AnEntryWhoseAddressWasCutIsNotReopenedAndTheUserIsTold) {
  // A 5021-character address, longer than the 2083 kept, so it is stored cut.
  history.AddPopupToList(PostedEntry(L"http://long.example/?" + std::wstring(5000, L'q'), 10, 0));
  ASSERT_TRUE(history.AddressCut(0));
  EXPECT_FALSE(history.OpenLastPopup());
  EXPECT_TRUE(internetExplorer.calls.empty()) << "a shortened address is another address";
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_NE(prompts.shown[0].text.find(L"http://long.example/?qqq"), std::wstring::npos);
  EXPECT_LT(prompts.shown[0].text.size(), 500u) << "the box shows the address's beginning";
}

TEST_F(PopupHistoryTest, WorksWithoutAnObserver) {
  // With no observer set, adding and clearing must still work without notifying anything.
  history.SetObserver(nullptr);
  history.AddPopupToList(NetscapeRecord(L"http://one.example/"));
  history.Clear();
  EXPECT_TRUE(history.Entries().empty());
}

}  // namespace
}  // namespace dav
