#include "engine/history/PopupHistory.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/FakeShell.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

// Writes down what the list view, the label and the commands would be told.
class RecordingObserver final : public HistoryObserver {
 public:
  void EntryAdded(std::size_t index) override {
    events.push_back(L"added " + std::to_wstring(index));
    if (failAdd) throw std::runtime_error("list view refused the item");
  }
  void HistoryCleared() override { events.push_back(L"cleared"); }
  void CommandsEnabled(bool bEnable) override {
    events.push_back(bEnable ? L"enabled" : L"disabled");
  }
  void CounterCaptionChanged(std::wstring_view caption) override {
    events.push_back(std::wstring(caption));
  }
  bool failAdd = false;
  std::vector<std::wstring> events;
};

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
  PopupHistoryTest() { history.SetObserver(&observer); }

  testing::RecordingInternetExplorer internetExplorer;
  testing::FakeShell shell;
  testing::ScriptedPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
  int announced = 0;
  bool failAnnouncement = false;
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
  EXPECT_EQ(observer.events,
            (std::vector<std::wstring>{L"added 0", L"enabled", L"Pop Ups Killed: 1", L"added 1",
                                       L"enabled", L"Pop Ups Killed: 2"}));
}

TEST_F(PopupHistoryTest, EachFieldComesBackAsItWasGivenAndInTheListsColumnOrder) {
  const PopupRecord full{L"IE", L"http://ads.example/x?y=z", L"frame", L"16", std::wstring(5000, L'p'),
                         L"Referer: a\r\n", L"480", L"640", L"-10", L"20", L"False", L"True", L"False"};
  const PopupRecord sparse{L"NN", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L""};
  history.AddPopupToList(full);
  history.AddPopupToList(sparse);
  ASSERT_EQ(history.Count(), 2u);
  EXPECT_EQ(history.Entry(0), full);
  EXPECT_EQ(history.Entry(1), sparse);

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
  EXPECT_EQ(history.Field(2, PopupField::Url), L"") << "beyond the history";
}

TEST_F(PopupHistoryTest, AnAcceleratedKillIsAnnouncedButNeitherKeptNorCounted) {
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
  EXPECT_EQ(observer.events,
            (std::vector<std::wstring>{L"cleared", L"Pop Ups Killed: 0", L"disabled"}));

  history.AddPopupToList(NetscapeRecord(L"http://three.example/"));
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
}

TEST_F(PopupHistoryTest, AFailingAnnouncementDoesNotStopTheOtherSteps) {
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
  for (int tick = 0; tick < 3; ++tick) EXPECT_TRUE(history.OpenLastPopup());
  EXPECT_EQ(shell.opened, std::vector<std::wstring>(3, L"http://newest.example/"));
}

TEST_F(PopupHistoryTest, WithAnEmptyHistoryNothingOpensAndNothingFails) {
  EXPECT_FALSE(history.OpenLastPopup());
  EXPECT_FALSE(history.OpenHighlightedPopup(0));
  EXPECT_FALSE(history.OpenPopupFromItem(0));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(internetExplorer.calls.empty());
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PopupHistoryTest, OpenHighlightedNeedsASelectedEntry) {
  history.AddPopupToList(NetscapeRecord(L"http://first.example/"));
  history.AddPopupToList(NetscapeRecord(L"http://second.example/"));
  EXPECT_FALSE(history.OpenHighlightedPopup(std::nullopt));
  EXPECT_FALSE(history.OpenHighlightedPopup(2));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(history.OpenHighlightedPopup(0));
  EXPECT_EQ(shell.opened, std::vector<std::wstring>{L"http://first.example/"});
}

TEST_F(PopupHistoryTest, ReopeningAnInternetExplorerEntryUsesItsRecordedValues) {
  history.AddPopupToList(InternetExplorerEntry(L"http://ie.example/", 0, 300));
  EXPECT_TRUE(history.OpenLastPopup());
  EXPECT_EQ(internetExplorer.calls,
            (std::vector<std::wstring>{L"Create", L"Navigate2=http://ie.example/|0|||", L"Width=300",
                                       L"StatusBar=True", L"MenuBar=True", L"ToolBar=True",
                                       L"Visible=True", L"BringToTop"}));
}

TEST_F(PopupHistoryTest, AFailingReopenIsShownAndLeavesTheHistoryUnchanged) {
  history.AddPopupToList(InternetExplorerEntry(L"http://ie.example/", 100, 100));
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
  internetExplorer.onCall = [&](const std::wstring& name) {
    if (name != L"Create" || !nestedResults.empty()) return;
    EXPECT_TRUE(history.IsReopening());
    nestedResults.push_back(history.OpenLastPopup());
    nestedResults.push_back(history.OpenPopupFromItem(0));
  };
  EXPECT_TRUE(history.OpenLastPopup());
  EXPECT_EQ(nestedResults, (std::vector<bool>{false, false}));
  EXPECT_FALSE(history.IsReopening());
  EXPECT_TRUE(history.OpenLastPopup());  // and the next one, after it, opens again
}

TEST_F(PopupHistoryTest, WorksWithoutAnObserver) {
  history.SetObserver(nullptr);
  history.AddPopupToList(NetscapeRecord(L"http://one.example/"));
  history.Clear();
  EXPECT_TRUE(history.Entries().empty());
}

}  // namespace
}  // namespace dav
