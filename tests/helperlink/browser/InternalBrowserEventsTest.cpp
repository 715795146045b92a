#include "helperlink/browser/InternalBrowserEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/history/PopupHistory.h"
#include "fakes/FakeShell.h"
#include "fakes/MemoryListFileStorage.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

using namespace dav::testing;

// A history that refuses every entry.
class FailingHistory final : public BlockedPopupSink {
 public:
  void PopUpWasBlocked() override {}
  void AddPopupToList(const PopupRecord&) override { throw std::runtime_error("list refused"); }
};

BrowserNavigation Navigation(std::wstring url) {
  BrowserNavigation navigation;
  navigation.url = std::move(url);
  return navigation;
}

class InternalBrowserEventsTest : public ::testing::Test {
 protected:
  InternalBrowserEventsTest() {
    protectedSites.Append(L"example");
    store.Write(L"chkShowToolbars", L"0");
  }

  // The bar and geometry events a page's window.open raises before the navigation.
  void RequestWindow(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                     bool toolBar, bool menuBar, bool statusBar) {
    events.OnToolBar(toolBar);
    events.OnMenuBar(menuBar);
    events.OnStatusBar(statusBar);
    events.WindowSetLeft(left);
    events.WindowSetTop(top);
    events.WindowSetWidth(width);
    events.WindowSetHeight(height);
  }

  bool Navigate(const BrowserNavigation& navigation) {
    bool cancel = false;
    events.BeforeNavigate2(navigation, cancel);
    return cancel;
  }

  MemorySettingsStore store;
  AppSettings settings{store};
  MemoryListFileStorage files;
  RecordingErrorReporter errors;
  ProtectedSites protectedSites{files, errors, L"C:\\Data\\"};
  RecordingInternetExplorer internetExplorer;
  FakeShell shell;
  ScriptedPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
  int announced = 0;
  PopupHistory history{opener, [this] { ++announced; }};
  cBrowserPositioner positioner;
  InternalBrowserEvents events{{positioner, settings, protectedSites, opener, history}};
};

TEST_F(InternalBrowserEventsTest, APopUpBecomesOneInternetExplorerEntryWithItsNavigationAndFeatures) {
  RequestWindow(30, 40, 300, 200, false, true, false);
  BrowserNavigation navigation = Navigation(L"http://ads.sample.net/win?id=7");
  navigation.flags = 64;
  navigation.postData = L"a=1&b=2";
  navigation.headers = L"Content-Type: application/x-www-form-urlencoded\r\n";

  EXPECT_TRUE(Navigate(navigation));

  ASSERT_EQ(history.Entries().size(), 1u);
  const PopupRecord expected{L"IE", L"http://ads.sample.net/win?id=7", L"", L"64", L"a=1&b=2",
                             L"Content-Type: application/x-www-form-urlencoded\r\n",
                             L"200", L"300", L"30", L"40", L"False", L"True", L"False"};
  EXPECT_EQ(history.Entry(0), expected);
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 1");
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(internetExplorer.calls.empty());
}

TEST_F(InternalBrowserEventsTest, AfterThePopUpTheGeometryIsResetAndTheBarFlagsStay) {
  RequestWindow(30, 40, 300, 200, false, true, false);
  Navigate(Navigation(L"http://ads.sample.net/"));
  EXPECT_EQ(positioner.lLeft, 0);
  EXPECT_EQ(positioner.lTop, 0);
  EXPECT_EQ(positioner.lWidth, 0);
  EXPECT_EQ(positioner.lHeight, 0);
  EXPECT_FALSE(positioner.HasToolbar);
  EXPECT_TRUE(positioner.HasMenuBar);
  EXPECT_FALSE(positioner.HasStatusBar);
}

TEST_F(InternalBrowserEventsTest, TheControlsOwnAndBuiltInPagesAreCancelledWithoutAnEntry) {
  for (const wchar_t* url : {L"http:///", L"about:blank", L"about:", L"res://ieframe.dll/navcancl.htm",
                             L"resident"}) {
    SCOPED_TRACE(url);
    RequestWindow(10, 20, 300, 200, true, true, true);
    EXPECT_TRUE(Navigate(Navigation(url)));
    EXPECT_TRUE(history.Entries().empty());
    EXPECT_TRUE(internetExplorer.calls.empty());
    EXPECT_EQ(positioner.lHeight, 0) << "the geometry is reset all the same";
    EXPECT_EQ(positioner.lWidth, 0);
    EXPECT_EQ(positioner.lLeft, 0);
    EXPECT_EQ(positioner.lTop, 0);
  }
}

TEST_F(InternalBrowserEventsTest, ThePrefixesAreComparedWithTheirLetterCase) {
  const wchar_t* urls[] = {L"RES://x", L"About:blank", L"HTTP:///", L"http://x/", L"http:/", L"ab"};
  for (const wchar_t* url : urls) EXPECT_TRUE(Navigate(Navigation(url)));
  ASSERT_EQ(history.Entries().size(), std::size(urls));
  for (std::size_t i = 0; i < std::size(urls); ++i) EXPECT_EQ(history.Entry(i).url, urls[i]);
}

TEST_F(InternalBrowserEventsTest, AProtectedAddressOpensAtOnceWithTheRequestedWindowAndNoEntry) {
  RequestWindow(30, 40, 300, 200, false, true, false);
  BrowserNavigation navigation = Navigation(L"http://SHOP.Example.com/offer");
  navigation.flags = 2;
  navigation.postData = L"q=1";
  navigation.headers = L"X-A: b\r\n";

  EXPECT_TRUE(Navigate(navigation));

  EXPECT_TRUE(history.Entries().empty());
  EXPECT_EQ(history.CounterCaption(), L"Pop Ups Killed: 0");
  EXPECT_EQ(announced, 0);
  const std::vector<std::wstring> expected{
      L"Create", L"Navigate2=http://SHOP.Example.com/offer|2||q=1|X-A: b\r\n", L"Height=200",
      L"Width=300", L"Top=40", L"Left=30", L"StatusBar=False", L"MenuBar=True", L"ToolBar=False",
      L"Visible=True", L"BringToTop"};
  EXPECT_EQ(internetExplorer.calls, expected);
  EXPECT_EQ(positioner.lHeight, 0);
}

TEST_F(InternalBrowserEventsTest, AFailingOpeningOfAProtectedAddressIsReportedAndAddsNoEntry) {
  internetExplorer.failing.insert(L"Create");
  EXPECT_TRUE(Navigate(Navigation(L"http://example.com/")));
  EXPECT_TRUE(history.Entries().empty());
  EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(InternalBrowserEventsTest, AProtectedPopUpWhoseAddressIsNoWebAddressIsNotOpened) {
  for (const wchar_t* url : {L"file:///C:/example/run.hta", L"javascript:location='http://example.com/'"}) {
    BrowserNavigation navigation = Navigation(url);
    navigation.postData = L"q=1";
    navigation.headers = L"X-A: b\r\n";
    EXPECT_TRUE(Navigate(navigation)) << url;
  }
  EXPECT_TRUE(internetExplorer.calls.empty());
  EXPECT_EQ(prompts.shown.size(), 2u) << "each refusal is shown, as when reopening from the history";
  EXPECT_TRUE(history.Entries().empty());
}

TEST_F(InternalBrowserEventsTest, WithToolbarsAddedEveryEntryHasAllBarsAndTheirHeight) {
  store.Write(L"chkShowToolbars", L"1");
  RequestWindow(0, 0, 400, 300, false, false, false);
  Navigate(Navigation(L"http://ads.sample.net/"));
  ASSERT_EQ(history.Entries().size(), 1u);
  const PopupRecord& entry = history.Entry(0);
  EXPECT_EQ(entry.height, L"422");  // 300 + 22 + 80 + 20
  EXPECT_EQ(entry.width, L"400");
  EXPECT_EQ(entry.statusBar, L"True");
  EXPECT_EQ(entry.menuBar, L"True");
  EXPECT_EQ(entry.toolBar, L"True");
}

TEST_F(InternalBrowserEventsTest, ToolbarsAreAddedWhenNothingIsStored) {
  MemorySettingsStore empty;
  AppSettings defaults{empty};
  InternalBrowserEvents withDefaults{{positioner, defaults, protectedSites, opener, history}};
  positioner.lHeight = 100;
  bool cancel = false;
  withDefaults.BeforeNavigate2(Navigation(L"http://ads.sample.net/"), cancel);
  ASSERT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(history.Entry(0).height, L"222");
}

TEST_F(InternalBrowserEventsTest, AStoredValueThatIsNoNumberLeavesTheRequestedBars) {
  store.Write(L"chkShowToolbars", L"yes");
  RequestWindow(0, 0, 400, 300, false, true, false);
  EXPECT_TRUE(Navigate(Navigation(L"http://ads.sample.net/")));
  ASSERT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(history.Entry(0).height, L"300");
  EXPECT_EQ(history.Entry(0).toolBar, L"False");
}

TEST_F(InternalBrowserEventsTest, ASecondPopUpWithoutFeaturesHasNoSizeAndThePreviousBars) {
  RequestWindow(5, 6, 300, 200, true, false, true);
  Navigate(Navigation(L"http://first.sample.net/"));
  Navigate(Navigation(L"http://second.sample.net/"));
  ASSERT_EQ(history.Entries().size(), 2u);
  const PopupRecord& second = history.Entry(1);
  EXPECT_EQ(second.height, L"0");
  EXPECT_EQ(second.width, L"0");
  EXPECT_EQ(second.left, L"0");
  EXPECT_EQ(second.top, L"0");
  EXPECT_EQ(second.toolBar, L"True");
  EXPECT_EQ(second.menuBar, L"False");
  EXPECT_EQ(second.statusBar, L"True");
}

TEST_F(InternalBrowserEventsTest, AFailingHistoryStillLeavesTheNavigationCancelledAndTheGeometryReset) {
  FailingHistory failing;
  InternalBrowserEvents withFailingHistory{{positioner, settings, protectedSites, opener, failing}};
  positioner.lWidth = 300;
  bool cancel = false;
  EXPECT_THROW(withFailingHistory.BeforeNavigate2(Navigation(L"http://ads.sample.net/"), cancel),
               std::runtime_error);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(positioner.lWidth, 0);
}

TEST_F(InternalBrowserEventsTest, TheFeatureEventsSetThePositionerWithoutHeightAllowance) {
  positioner.SetToolbarVisible(true);  // as the main window starts it: lHeight 80
  events.OnToolBar(false);
  events.OnMenuBar(true);
  events.OnStatusBar(true);
  EXPECT_EQ(positioner.lHeight, 80);
  events.WindowSetHeight(250);
  events.WindowSetWidth(-1);
  EXPECT_EQ(positioner.lHeight, 250);
  EXPECT_EQ(positioner.lWidth, -1);
  EXPECT_FALSE(positioner.HasToolbar);
  EXPECT_TRUE(positioner.HasMenuBar);
  EXPECT_TRUE(positioner.HasStatusBar);
}

}  // namespace
}  // namespace dav
