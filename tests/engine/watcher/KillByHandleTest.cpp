#include "engine/watcher/KillByHandle.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "WatcherFixture.h"
#include "settings/SettingKeys.h"

namespace dav {
namespace {

using testing::WatcherSurroundings;
using Handles = std::vector<WindowHandle>;

class KillByHandleTest : public ::testing::Test {
 protected:
  // A watcher as the arming step makes it.
  cKillByHandle& Arm(bool accelerated = true) {
    killer_ = std::make_unique<cKillByHandle>(s.Services());
    killer_->AcceleratedKilling(accelerated);
    killer_->ReInitObj(kMozillaWindowClass, true);
    return *killer_;
  }

  // A pass, after which every window sent WM_CLOSE goes away (its program obeyed).
  void Pass() {
    killer_->RunningLoop();
    s.windows.DestroyClosedWindows();
  }

  WatcherSurroundings s;
  std::unique_ptr<cKillByHandle> killer_;
};

TEST_F(KillByHandleTest, ANewWatcherKnowsTheOpenWindowsAndClosesNothing) {
  const WindowHandle first = s.OpenNetscape(L"Netscape 6 - home");
  const WindowHandle second = s.OpenNetscape(L"Netscape 6 - mail");
  cKillByHandle& killer = Arm();
  EXPECT_EQ(killer.TargetString(), L"MozillaWindowClass");
  EXPECT_TRUE(killer.bKillByClass());
  EXPECT_TRUE(killer.AllowFirstWindow());
  // Found top of the stack first; the list never keeps the 0 of its first, empty slot.
  EXPECT_EQ(killer.KnownWindows(), (Handles{second, first}));
  Pass();
  EXPECT_TRUE(s.windows.posted.empty());
  EXPECT_EQ(killer.iWindowsAllowed(), 2);
}

TEST_F(KillByHandleTest, WithoutAnyWindowOfTheClassAPassClosesNothingAndKeepsStaleHandles) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6");
  cKillByHandle& killer = Arm();
  s.windows.AddTopLevel(L"IEFrame", L"Netscape 6 lookalike");
  s.windows.Destroy(browser);
  Pass();
  EXPECT_EQ(killer.KnownWindows(), Handles{browser});
  EXPECT_TRUE(s.windows.posted.empty());

  // The next pass that finds a window of the class drops the stale handle.
  const WindowHandle later = s.OpenNetscape(L"Netscape 6");
  Pass();
  EXPECT_EQ(killer.KnownWindows(), Handles{later});
}

TEST_F(KillByHandleTest, ReInitObjClearsTheKnownListWhenNoWindowOfTheClassExists) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6");
  cKillByHandle& killer = Arm();
  s.windows.Destroy(browser);
  killer.ReInitObj(kMozillaWindowClass, true);
  EXPECT_TRUE(killer.KnownWindows().empty());
}

struct FirstBrowserCase {
  const wchar_t* allowFirstWindow;
  bool withBar;
  bool barShown;
  bool expectClosed;
};

TEST_F(KillByHandleTest, TheFirstBrowserLivesOnlyWithItsAddressBarShownAndTheOptionOn) {
  const std::vector<FirstBrowserCase> cases = {
      {L"1", true, true, false}, {L"1", true, false, true}, {L"1", false, false, false},
      {L"0", true, true, true},  {L"0", true, false, true},
  };
  for (const FirstBrowserCase& c : cases) {
    WatcherSurroundings fresh;
    cKillByHandle killer(fresh.Services());
    fresh.settings.Write(setting::ChkAllowFirstWindow.name, c.allowFirstWindow);
    killer.AcceleratedKilling(true);
    killer.ReInitObj(kMozillaWindowClass, true);
    EXPECT_EQ(killer.iWindowsAllowed(), c.allowFirstWindow == std::wstring(L"1") ? 1 : 0);
    const WindowHandle first = fresh.OpenNetscape(L"Netscape 6", c.withBar, c.barShown);
    killer.RunningLoop();
    EXPECT_EQ(fresh.windows.posted, c.expectClosed ? Handles{first} : Handles{})
        << "allow first " << c.allowFirstWindow << " bar " << c.withBar << " shown " << c.barShown;
  }
}

TEST_F(KillByHandleTest, TwoPopupsInOnePassAreBothClosedTheOneFoundLastFirst) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6 - home");
  Arm();
  const WindowHandle older = s.OpenNetscape(L"Netscape 6 - pop 1");
  const WindowHandle newer = s.OpenNetscape(L"Netscape 6 - pop 2");  // on top: found first
  killer_->RunningLoop();
  EXPECT_EQ(s.windows.posted, (Handles{older, newer}));
  // Windows asked to close are no longer known.
  EXPECT_EQ(killer_->KnownWindows(), Handles{browser});
  EXPECT_EQ(s.sink.announced, 2);
  EXPECT_TRUE(s.sink.history.empty());
}

TEST_F(KillByHandleTest, AWindowOpenedWhileTheAllowKeyIsHeldIsNeverClosed) {
  s.OpenNetscape(L"Netscape 6 - home");
  Arm();
  s.allowKeyDown = true;
  const WindowHandle wanted = s.OpenNetscape(L"Netscape 6 - wanted");
  Pass();
  s.allowKeyDown = false;
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_TRUE(s.windows.posted.empty());
  EXPECT_TRUE(s.windows.Exists(wanted));

  const WindowHandle unwanted = s.OpenNetscape(L"Netscape 6 - unwanted");
  Pass();
  EXPECT_EQ(s.windows.posted, Handles{unwanted});
}

TEST_F(KillByHandleTest, AClosedPopupTakesNoPlaceInTheNextAllowanceSoTheNextPopupIsClosedToo) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6 - home");
  Arm();
  Handles popups;
  for (int i = 0; i < 5; ++i) {
    popups.push_back(s.OpenNetscape(L"Netscape 6 - pop " + std::to_wstring(i)));
    Pass();  // closes it; its program obeys before the next one opens
    EXPECT_EQ(killer_->KnownWindows(), Handles{browser}) << "pop-up " << i;
  }
  EXPECT_EQ(s.windows.posted, popups);
  EXPECT_EQ(killer_->iWindowsAllowed(), 1);
}

TEST_F(KillByHandleTest, APopupThatLingersAfterItsCloseIsNeitherClosedAgainNorCounted) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6 - home");
  Arm(false);
  const WindowHandle slow = s.OpenNetscape(L"Netscape 6 - pop", true, true, L"http://ads.example/1");
  killer_->RunningLoop();  // its program has not yet obeyed
  killer_->RunningLoop();
  killer_->RunningLoop();
  EXPECT_EQ(s.windows.posted, Handles{slow});
  EXPECT_EQ(s.sink.history.size(), 1u);
  EXPECT_EQ(killer_->KnownWindows(), Handles{browser});
  EXPECT_EQ(killer_->iWindowsAllowed(), 1);
}

TEST_F(KillByHandleTest, ASteadyPassAsksNoKnownWindowWhetherItExists) {
  s.OpenNetscape(L"Netscape 6 - home");
  s.OpenNetscape(L"Netscape 6 - second");
  Arm();
  killer_->RunningLoop();
  s.windows.ResetCallCounts();
  killer_->RunningLoop();
  EXPECT_EQ(s.windows.existsCalls, 0);
  EXPECT_EQ(s.windows.captionCalls, 0);
}

TEST_F(KillByHandleTest, WouldConsiderLooksAtTheTargetOnly) {
  const WindowHandle netscape = s.OpenNetscape(L"");
  const WindowHandle other = s.windows.AddTopLevel(L"IEFrame", L"Netscape 6");
  Arm();
  EXPECT_TRUE(killer_->WouldConsider(netscape));
  EXPECT_FALSE(killer_->WouldConsider(other));
  EXPECT_FALSE(killer_->WouldConsider(0));
}

TEST_F(KillByHandleTest, ANewcomerIsClosedWhenTheClosedPopupIsStillThere) {
  s.OpenNetscape(L"Netscape 6 - home");
  Arm();
  const WindowHandle slow = s.OpenNetscape(L"Netscape 6 - pop");
  killer_->RunningLoop();  // the pop-up's program has not yet obeyed
  const WindowHandle newcomer = s.OpenNetscape(L"Netscape 6 - next pop");
  killer_->RunningLoop();
  EXPECT_EQ(s.windows.posted, (Handles{slow, newcomer}));
}

struct CaptionCase {
  const wchar_t* topCaption;     // found first
  const wchar_t* belowCaption;   // found second
  bool expectTopClosed;
  bool expectBelowClosed;
};

TEST_F(KillByHandleTest, CaptionsDecideWhichWindowsAPassTakes) {
  const std::vector<CaptionCase> cases = {
      {L"Netscape 6 - a", L"Netscape 6 - b", true, true},
      {L"Netscape - a", L"Netscape 6 - b", true, true},
      {L"Netscape 6 - a", L"Netscape - b", true, false},  // "Netscape" alone only when found first
      {L"Mozilla", L"Netscape 6 - b", false, true},
      {L"netscape 6 - a", L"NETSCAPE 6 - b", false, false},  // the tests are case-sensitive
  };
  for (const CaptionCase& c : cases) {
    WatcherSurroundings fresh;
    fresh.settings.Write(setting::ChkAllowFirstWindow.name, L"0");
    cKillByHandle killer(fresh.Services());
    killer.AcceleratedKilling(true);
    killer.ReInitObj(kMozillaWindowClass, true);
    const WindowHandle below = fresh.OpenNetscape(c.belowCaption);
    const WindowHandle top = fresh.OpenNetscape(c.topCaption);
    killer.RunningLoop();
    const auto& posted = fresh.windows.posted;
    EXPECT_EQ(std::count(posted.begin(), posted.end(), top), c.expectTopClosed ? 1 : 0) << c.topCaption;
    EXPECT_EQ(std::count(posted.begin(), posted.end(), below), c.expectBelowClosed ? 1 : 0)
        << c.belowCaption;
  }
}

TEST_F(KillByHandleTest, AWindowLeftOutByItsCaptionIsCaughtInAPassThatFindsItFirst) {
  s.settings.Write(setting::ChkAllowFirstWindow.name, L"0");
  Arm();
  const WindowHandle plain = s.OpenNetscape(L"Netscape");
  const WindowHandle six = s.OpenNetscape(L"Netscape 6");
  s.allowKeyDown = true;  // the "Netscape 6" window becomes known, the other does not
  Pass();
  EXPECT_EQ(killer_->KnownWindows(), Handles{six});
  s.allowKeyDown = false;
  Pass();
  EXPECT_TRUE(s.windows.posted.empty());
  s.windows.ShowAtTop(plain, {0, 0, 100, 100});  // now found first
  Pass();
  EXPECT_EQ(s.windows.posted, Handles{plain});
}

TEST_F(KillByHandleTest, WithoutAccelerationThePopupIsHiddenReadClosedAndRecorded) {
  s.OpenNetscape(L"Netscape 6 - home", true, true, L"http://home.example/");
  Arm(/*accelerated=*/false);
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - pop", true, true, L"");
  const WindowHandle edit = s.windows.FindWindowAfter(
      s.windows.FindWindowAfter(s.windows.FindWindowAfter(popup, 0, L""), 0, L""), 0, L"Edit");
  s.windows.SetTextAfterReads(edit, L"http://ads.example/pop.html", 150);
  killer_->RunningLoop();

  EXPECT_EQ(s.windows.hidden, Handles{popup});
  EXPECT_EQ(s.windows.posted, Handles{popup});
  EXPECT_EQ(s.sink.announced, 0);
  ASSERT_EQ(s.sink.history.size(), 1u);
  PopupRecord expected;
  expected.browser = L"NN";
  expected.url = L"http://ads.example/pop.html";
  expected.flags = L"0";
  expected.height = expected.width = expected.left = expected.top = L"0";
  expected.statusBar = expected.menuBar = expected.toolBar = L"True";
  EXPECT_EQ(s.sink.history.front(), expected);
}

TEST_F(KillByHandleTest, AProtectedPopupIsNotClosedAndComesBackWhereItWas) {
  s.OpenNetscape(L"Netscape 6 - home");
  Arm(/*accelerated=*/false);
  s.protectedEntries = {L"Bank.Example"};
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - statement", true, true,
                                            L"https://www.bank.example/statement");
  s.windows.SetBounds(popup, {120, 80, 500, 400});
  killer_->RunningLoop();
  EXPECT_EQ(s.windows.hidden, Handles{popup});
  EXPECT_TRUE(s.windows.posted.empty());
  EXPECT_TRUE(s.sink.history.empty());
  EXPECT_EQ(s.sink.announced, 0);
  EXPECT_EQ(s.windows.shown, Handles{popup});
  EXPECT_EQ(s.windows.Bounds(popup), (WindowRect{120, 80, 500, 400}));
  EXPECT_TRUE(s.windows.IsVisible(popup));
  EXPECT_EQ(s.windows.TopLevelOrder().front(), popup);
}

TEST_F(KillByHandleTest, APopupWhoseReadingFailsComesBackWhereItWas) {
  s.OpenNetscape(L"Netscape 6 - home");
  Arm(/*accelerated=*/false);
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - odd bar", true, true, L"");
  s.windows.SetBounds(popup, {30, 40, 300, 200});
  s.windows.onControlTextRead = [](WindowHandle) { throw std::length_error("basic_string::_M_create"); };
  EXPECT_THROW(killer_->RunningLoop(), std::length_error) << "the tick's trap reports it";
  EXPECT_EQ(s.windows.hidden, Handles{popup});
  EXPECT_EQ(s.windows.shown, Handles{popup});
  EXPECT_EQ(s.windows.Bounds(popup), (WindowRect{30, 40, 300, 200}));
  EXPECT_TRUE(s.windows.IsVisible(popup));
  EXPECT_TRUE(s.windows.posted.empty());
  EXPECT_TRUE(s.sink.history.empty());
}

TEST_F(KillByHandleTest, APopupWhoseAddressNeverAppearsIsClosedWithAnEmptyAddressAfterTheWait) {
  s.OpenNetscape(L"Netscape 6 - home");
  Arm(/*accelerated=*/false);
  s.protectedEntries = {L"example"};
  const std::uint32_t start = s.clock.TickCount();
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - pop", true, true, L"");
  killer_->RunningLoop();
  EXPECT_GE(s.clock.TickCount() - start, 13000u);
  EXPECT_EQ(s.windows.posted, Handles{popup});
  ASSERT_EQ(s.sink.history.size(), 1u);
  EXPECT_EQ(s.sink.history.front().url, L"");
}

TEST_F(KillByHandleTest, AcceleratedKillingNeitherHidesNorReads) {
  s.OpenNetscape(L"Netscape 6 - home");
  Arm(/*accelerated=*/true);
  s.protectedEntries = {L"bank.example"};
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6", true, true, L"https://bank.example/");
  killer_->RunningLoop();
  EXPECT_EQ(s.windows.posted, Handles{popup});
  EXPECT_TRUE(s.windows.hidden.empty());
  EXPECT_EQ(s.loopTurns, 0);
  EXPECT_EQ(s.sink.announced, 1);
  EXPECT_TRUE(s.sink.history.empty());
}

TEST_F(KillByHandleTest, WithKillingDisabledPassesCloseNothingAndLearnNothing) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6 - home");
  Arm();
  killer_->bKillEnabled(false);
  s.OpenNetscape(L"Netscape 6 - pop");
  Pass();
  EXPECT_TRUE(s.windows.posted.empty());
  EXPECT_EQ(killer_->KnownWindows(), Handles{browser});
}

TEST_F(KillByHandleTest, AllowFirstWindowAllowsOneOnlyWhileNothingIsKnown) {
  cKillByHandle killer(s.Services());
  killer.AllowFirstWindow(true);
  EXPECT_EQ(killer.iWindowsAllowed(), 1);
  killer.iWindowsAllowed(0);
  killer.AllowFirstWindow(false);
  EXPECT_EQ(killer.iWindowsAllowed(), 0);

  s.OpenNetscape(L"Netscape 6");
  s.OpenNetscape(L"Netscape 6");
  Arm();
  killer_->iWindowsAllowed(5);
  killer_->AllowFirstWindow(true);
  EXPECT_EQ(killer_->iWindowsAllowed(), 5);
}

TEST_F(KillByHandleTest, AnEmptyKnownListKeepsTheAllowanceItHad) {
  const WindowHandle a = s.OpenNetscape(L"Netscape 6");
  const WindowHandle b = s.OpenNetscape(L"Netscape 6");
  Arm();
  Pass();
  ASSERT_EQ(killer_->iWindowsAllowed(), 2);
  s.windows.Destroy(a);
  s.windows.Destroy(b);
  s.allowKeyDown = true;  // a fresh snapshot with nothing open empties the known list
  Pass();
  s.allowKeyDown = false;
  ASSERT_TRUE(killer_->KnownWindows().empty());
  const WindowHandle one = s.OpenNetscape(L"Netscape 6");
  const WindowHandle two = s.OpenNetscape(L"Netscape 6");
  const WindowHandle three = s.OpenNetscape(L"Netscape 6");
  Pass();
  EXPECT_EQ(s.windows.posted, Handles{one});  // the allowance of 2 spared the two found first
  EXPECT_FALSE(s.windows.Exists(one));
  EXPECT_TRUE(s.windows.Exists(two));
  EXPECT_TRUE(s.windows.Exists(three));
}

TEST_F(KillByHandleTest, ByProcessModeWatchesUnownedTopLevelWindowsOfOneProgram) {
  s.windows.SetProcessPath(10, L"C:\\Apps\\Kazaa\\KAZAA.EXE");
  s.windows.SetProcessPath(20, L"C:\\Windows\\explorer.exe");
  s.settings.Write(setting::ChkAllowFirstWindow.name, L"0");
  const WindowHandle main = s.windows.AddTopLevel(L"KaZaA", L"Kazaa", 0x16CF0000, 10);
  cKillByHandle killer(s.Services());
  killer.AcceleratedKilling(true);
  killer.ReInitObj(L"kazaa.exe");
  EXPECT_FALSE(killer.bKillByClass());
  EXPECT_EQ(killer.KnownWindows(), Handles{main});

  const WindowHandle ad = s.windows.AddTopLevel(L"AdWindow", L"Special offer", 0x16CF0000, 10);
  const WindowHandle other = s.windows.AddTopLevel(L"CabinetWClass", L"Folder", 0x16CF0000, 20);
  const WindowHandle dialog = s.windows.AddTopLevel(L"#32770", L"Owned", 0x16CF0000, 10);
  s.windows.SetOwner(dialog, main);
  killer.RunningLoop();
  EXPECT_EQ(s.windows.posted, Handles{ad});
  EXPECT_TRUE(s.windows.Exists(other));
  EXPECT_TRUE(s.windows.Exists(dialog));
}

TEST_F(KillByHandleTest, ANegativeAllowanceClosesEveryListedWindowAndNoMore) {
  const WindowHandle a = s.OpenNetscape(L"Netscape 6");
  cKillByHandle killer(s.Services());
  killer.AcceleratedKilling(true);
  killer.TargetString(kMozillaWindowClass);
  killer.bKillByClass(true);
  killer.iWindowsAllowed(-3);
  killer.RunningLoop();
  EXPECT_EQ(s.windows.posted, Handles{a});
}

}  // namespace
}  // namespace dav
