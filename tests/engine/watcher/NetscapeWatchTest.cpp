#include "engine/watcher/NetscapeWatch.h"

#include <gtest/gtest.h>

#include <map>

#include "WatcherFixture.h"
#include "fakes/MemoryWindowEvents.h"
#include "settings/SettingKeys.h"

namespace dav {
namespace {

using testing::WatcherSurroundings;
using Handles = std::vector<WindowHandle>;

class NetscapeWatchTest : public ::testing::Test {
 protected:
  NetscapeWatchTest() : watch(s.Services(), values) {}

  void NetscapeOption(const wchar_t* state) { s.settings.Write(setting::ChkNetscapeNavigator.name, state); }

  WatcherSurroundings s;
  ProgramValues values;
  NetscapeWatch watch;
};

TEST_F(NetscapeWatchTest, ArmsOnlyWithTheOptionCheckedAndBlockingOn) {
  struct Case {
    const wchar_t* option;  // nullptr: not stored (default unchecked)
    bool blockingArmed;
    bool expectActive;
  };
  const std::vector<Case> cases = {{L"1", true, true},   {L"1", false, false}, {L"0", true, false},
                                   {L"2", true, false},  {nullptr, true, false}};
  for (const Case& c : cases) {
    WatcherSurroundings fresh;
    ProgramValues programValues;
    programValues.gNetscapeWatchActive = !c.expectActive;
    programValues.gBlockingArmed = c.blockingArmed;
    if (c.option) fresh.settings.Write(setting::ChkNetscapeNavigator.name, c.option);
    NetscapeWatch netscape(fresh.Services(), programValues);
    netscape.ArmNetscapeWatcher();
    EXPECT_EQ(programValues.gNetscapeWatchActive, c.expectActive)
        << (c.option ? c.option : L"(none)") << " armed " << c.blockingArmed;
    EXPECT_EQ(netscape.NetscapeKiller() != nullptr, c.expectActive);
  }
}

TEST_F(NetscapeWatchTest, ArmingMakesANewWatcherFromTheSettings) {
  NetscapeOption(L"1");
  values.gBlockingArmed = true;
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6");
  watch.ArmNetscapeWatcher();
  cKillByHandle* first = watch.NetscapeKiller();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->AcceleratedKilling());  // default
  EXPECT_TRUE(first->AllowFirstWindow());    // default
  EXPECT_EQ(first->TargetString(), L"MozillaWindowClass");
  EXPECT_TRUE(first->bKillByClass());
  EXPECT_EQ(first->KnownWindows(), Handles{browser});

  s.settings.Write(setting::ChkAcceleratedKilling.name, L"0");
  s.settings.Write(setting::ChkAllowFirstWindow.name, L"0");
  watch.ArmNetscapeWatcher();
  ASSERT_NE(watch.NetscapeKiller(), nullptr);
  EXPECT_FALSE(watch.NetscapeKiller()->AcceleratedKilling());
  EXPECT_FALSE(watch.NetscapeKiller()->AllowFirstWindow());
}

TEST_F(NetscapeWatchTest, DamagedSettingsFallBackToTheirDefaults) {
  s.settings.Write(setting::ChkNetscapeNavigator.name, L"1");
  s.settings.Write(setting::ChkAcceleratedKilling.name, L"fast");
  s.settings.Write(setting::ChkAllowFirstWindow.name, L"?");
  values.gBlockingArmed = true;
  watch.ArmNetscapeWatcher();
  ASSERT_NE(watch.NetscapeKiller(), nullptr);
  EXPECT_TRUE(watch.NetscapeKiller()->AcceleratedKilling());
  EXPECT_TRUE(watch.NetscapeKiller()->AllowFirstWindow());

  s.settings.Write(setting::ChkNetscapeNavigator.name, L"on");
  watch.ArmNetscapeWatcher();
  EXPECT_FALSE(values.gNetscapeWatchActive);
}

TEST_F(NetscapeWatchTest, DisarmingKeepsTheWatcherButRunsNoPass) {
  NetscapeOption(L"1");
  values.gBlockingArmed = true;
  s.OpenNetscape(L"Netscape 6");
  watch.ArmNetscapeWatcher();
  cKillByHandle* armed = watch.NetscapeKiller();
  values.gBlockingArmed = false;
  watch.ArmNetscapeWatcher();
  EXPECT_FALSE(values.gNetscapeWatchActive);
  EXPECT_EQ(watch.NetscapeKiller(), armed);
  s.OpenNetscape(L"Netscape 6 - pop");
  watch.RunPassOnTick();
  EXPECT_TRUE(s.windows.posted.empty());

  values.gBlockingArmed = true;
  watch.ArmNetscapeWatcher();
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - next pop");
  watch.RunPassOnTick();
  EXPECT_EQ(s.windows.posted, Handles{popup});
}

TEST_F(NetscapeWatchTest, ATickDuringAnAddressWaitStartsNoSecondPass) {
  NetscapeOption(L"1");
  s.settings.Write(setting::ChkAcceleratedKilling.name, L"0");
  values.gBlockingArmed = true;
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  const WindowHandle first = s.OpenNetscape(L"Netscape 6 - pop 1");
  const WindowHandle edit = s.windows.FindWindowAfter(
      s.windows.FindWindowAfter(s.windows.FindWindowAfter(first, 0, L""), 0, L""), 0, L"Edit");
  s.windows.SetTextAfterReads(edit, L"http://ads.example/1", 300);
  WindowHandle second = 0;
  int ticksInsideTheWait = 0;
  s.duringLoopTurn = [&] {
    if (second == 0) second = s.OpenNetscape(L"Netscape 6 - pop 2", true, true, L"http://ads.example/2");
    ++ticksInsideTheWait;
    watch.RunPassOnTick();
  };
  watch.RunPassOnTick();
  EXPECT_GT(ticksInsideTheWait, 1);
  // Only the outer pass ran: the second pop-up was not yet found and waits for the next tick.
  EXPECT_EQ(s.windows.hidden, Handles{first});
  EXPECT_EQ(s.windows.posted, Handles{first});
  s.duringLoopTurn = nullptr;
  watch.RunPassOnTick();
  EXPECT_EQ(s.windows.posted, (Handles{first, second}));
  ASSERT_EQ(s.sink.history.size(), 2u);
  EXPECT_EQ(s.sink.history[1].url, L"http://ads.example/2");
}

TEST_F(NetscapeWatchTest, ReArmingDuringAnAddressWaitLetsThePassFinish) {
  NetscapeOption(L"1");
  s.settings.Write(setting::ChkAcceleratedKilling.name, L"0");
  values.gBlockingArmed = true;
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  cKillByHandle* before = watch.NetscapeKiller();
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - pop", true, true, L"");
  int turns = 0;
  s.duringLoopTurn = [&] {
    if (++turns == 2) watch.ArmNetscapeWatcher();  // the tray menu, clicked during the wait
  };
  watch.RunPassOnTick();
  EXPECT_NE(watch.NetscapeKiller(), before);
  EXPECT_EQ(s.windows.posted, Handles{popup});
  ASSERT_EQ(s.sink.history.size(), 1u);
}

using testing::MemoryWindowSystem;

class InstantBlockingTest : public ::testing::Test {
 protected:
  InstantBlockingTest() : watch(s.Services(), values, &events) {
    s.settings.Write(setting::ChkNetscapeNavigator.name, L"1");
    values.gBlockingArmed = true;
  }

  // Opens a window as a browser does: hidden and without a caption at first.
  WindowHandle OpenUnready(const std::wstring& caption) {
    const WindowHandle window = s.OpenNetscape(L"");
    s.windows.SetStyle(window, MemoryWindowSystem::kFrameStyle & ~MemoryWindowSystem::kVisible);
    pendingCaptions[window] = caption;
    return window;
  }
  void MakeReady(WindowHandle window) {
    s.windows.SetStyle(window, MemoryWindowSystem::kFrameStyle);
    s.windows.SetText(window, pendingCaptions[window]);
  }

  WatcherSurroundings s;
  ProgramValues values;
  testing::MemoryWindowEvents events;
  NetscapeWatch watch;
  std::map<WindowHandle, std::wstring> pendingCaptions;
};

TEST_F(InstantBlockingTest, AnnouncementsRunWhileTheWatcherIsArmedAndTheSettingAllowsThem) {
  struct Case {
    const wchar_t* instantBlocking;  // nullptr: not stored (default on)
    bool expectStarted;
  };
  for (const Case& c : std::vector<Case>{{nullptr, true}, {L"1", true}, {L"0", false}}) {
    WatcherSurroundings fresh;
    ProgramValues programValues;
    testing::MemoryWindowEvents source;
    programValues.gBlockingArmed = true;
    fresh.settings.Write(setting::ChkNetscapeNavigator.name, L"1");
    if (c.instantBlocking) fresh.settings.Write(setting::InstantBlocking.name, c.instantBlocking);
    {
      NetscapeWatch netscape(fresh.Services(), programValues, &source);
      netscape.ArmNetscapeWatcher();
      EXPECT_EQ(source.Started(), c.expectStarted) << (c.instantBlocking ? c.instantBlocking : L"(none)");
      netscape.ArmNetscapeWatcher();  // re-arming keeps them as they are
      EXPECT_EQ(source.Started(), c.expectStarted);
      programValues.gBlockingArmed = false;
      netscape.ArmNetscapeWatcher();
      EXPECT_FALSE(source.Started());
      programValues.gBlockingArmed = true;
      netscape.ArmNetscapeWatcher();
    }
    EXPECT_FALSE(source.Started()) << "the program's end removes them";
  }
}

TEST_F(InstantBlockingTest, AnAnnouncedPopupIsClosedAtOnceAndOtherWindowsStartNoPass) {
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - pop");
  const WindowHandle other = s.windows.AddTopLevel(L"Notepad", L"Netscape 6 notes");
  s.windows.ResetCallCounts();
  events.Announce(other);
  EXPECT_TRUE(s.windows.posted.empty());
  EXPECT_EQ(s.windows.captionCalls, 0) << "no pass ran for a window of another class";
  events.Announce(popup);
  EXPECT_EQ(s.windows.posted, Handles{popup});
  EXPECT_EQ(s.sink.announced, 1);
}

TEST_F(InstantBlockingTest, AWindowAnnouncedBeforeItIsReadyIsCheckedAgainUntilItIs) {
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  const WindowHandle popup = OpenUnready(L"Netscape 6 - pop");
  events.Announce(popup);
  EXPECT_TRUE(s.windows.posted.empty());
  ASSERT_TRUE(events.Rechecking());
  EXPECT_EQ(events.recheckInterval, NetscapeWatch::kRecheckIntervalMs);
  s.clock.Advance(5);
  events.RecheckDue();
  EXPECT_TRUE(s.windows.posted.empty());
  MakeReady(popup);
  s.clock.Advance(5);
  events.RecheckDue();
  EXPECT_EQ(s.windows.posted, Handles{popup});
  EXPECT_FALSE(events.Rechecking());
}

TEST_F(InstantBlockingTest, AWindowThatStaysUnreadyIsLeftToTheTickAfterTheLimit) {
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  const WindowHandle popup = OpenUnready(L"Netscape 6 - pop");
  events.Announce(popup);
  s.clock.Advance(NetscapeWatch::kRecheckLimitMs + 1);
  events.RecheckDue();
  EXPECT_FALSE(events.Rechecking());
  MakeReady(popup);
  EXPECT_TRUE(s.windows.posted.empty());
  watch.RunPassOnTick();
  EXPECT_EQ(s.windows.posted, Handles{popup});
}

TEST_F(InstantBlockingTest, TheTickLooksForWindowsOnEveryTickWithOrWithoutTheAnnouncements) {
  constexpr int kTicks = 40;
  for (const wchar_t* instantBlocking : {L"1", L"0"}) {
    WatcherSurroundings fresh;
    ProgramValues programValues;
    testing::MemoryWindowEvents source;
    programValues.gBlockingArmed = true;
    fresh.settings.Write(setting::ChkNetscapeNavigator.name, L"1");
    fresh.settings.Write(setting::InstantBlocking.name, instantBlocking);
    NetscapeWatch netscape(fresh.Services(), programValues, &source);
    netscape.ArmNetscapeWatcher();
    fresh.windows.ResetCallCounts();
    for (int i = 0; i < kTicks; ++i) netscape.RunPassOnTick();
    EXPECT_EQ(fresh.windows.topLevelLookups, kTicks) << "InstantBlocking " << instantBlocking;
  }
}

TEST_F(InstantBlockingTest, AWindowThatWasNeverAnnouncedIsClosedAtTheNextTick) {
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  for (int i = 0; i < 3; ++i) watch.RunPassOnTick();
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - pop");  // the announcement was lost
  EXPECT_TRUE(s.windows.posted.empty());
  watch.RunPassOnTick();
  EXPECT_EQ(s.windows.posted, Handles{popup});
}

TEST_F(InstantBlockingTest, AClosedBrowserGivesUpItsPlaceThoughNoTickLookedSinceItClosed) {
  const WindowHandle first = s.OpenNetscape(L"Netscape 6 - home");
  const WindowHandle second = s.OpenNetscape(L"Netscape 6 - work");
  watch.ArmNetscapeWatcher();
  ASSERT_EQ(watch.NetscapeKiller()->KnownWindows().size(), 2u);
  watch.RunPassOnTick();
  s.windows.Destroy(second);
  for (int i = 0; i < 5; ++i) watch.RunPassOnTick();
  const WindowHandle popup = s.OpenNetscape(L"Netscape 6 - pop");
  events.Announce(popup);
  EXPECT_EQ(s.windows.posted, Handles{popup}) << "the closed window's place is not the pop-up's";
  EXPECT_EQ(watch.NetscapeKiller()->KnownWindows(), Handles{first});
}

TEST_F(InstantBlockingTest, TheSameRulesDecideAsOnTheTick) {
  // The first browser with its address bar shown lives; one without is closed.
  for (const bool barShown : {true, false}) {
    WatcherSurroundings fresh;
    ProgramValues programValues;
    testing::MemoryWindowEvents source;
    programValues.gBlockingArmed = true;
    fresh.settings.Write(setting::ChkNetscapeNavigator.name, L"1");
    NetscapeWatch netscape(fresh.Services(), programValues, &source);
    netscape.ArmNetscapeWatcher();
    const WindowHandle first = fresh.OpenNetscape(L"Netscape 6", true, barShown);
    source.Announce(first);
    EXPECT_EQ(fresh.windows.posted, barShown ? Handles{} : Handles{first}) << "bar shown " << barShown;
  }

  // A window opened while the allow key is held becomes known and lives.
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  s.allowKeyDown = true;
  const WindowHandle wanted = s.OpenNetscape(L"Netscape 6 - wanted");
  events.Announce(wanted);
  s.allowKeyDown = false;
  events.Announce(wanted);
  watch.RunPassOnTick();
  EXPECT_TRUE(s.windows.posted.empty());

  // Without acceleration a protected address is spared and an unprotected one recorded.
  s.settings.Write(setting::ChkAcceleratedKilling.name, L"0");
  watch.ArmNetscapeWatcher();
  s.protectedEntries = {L"wanted.example"};
  const WindowHandle kept = s.OpenNetscape(L"Netscape 6 - kept", true, true, L"http://wanted.example/a");
  events.Announce(kept);
  const WindowHandle ad = s.OpenNetscape(L"Netscape 6 - ad", true, true, L"http://ads.example/b");
  events.Announce(ad);
  EXPECT_EQ(s.windows.posted, Handles{ad});
  ASSERT_EQ(s.sink.history.size(), 1u);
  EXPECT_EQ(s.sink.history[0].url, L"http://ads.example/b");
}

TEST_F(InstantBlockingTest, AnnouncementsDuringAnAddressWaitAreHandledRightAfterIt) {
  s.settings.Write(setting::ChkAcceleratedKilling.name, L"0");
  s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  const WindowHandle first = s.OpenNetscape(L"Netscape 6 - pop 1", true, true, L"http://ads.example/1");
  WindowHandle second = 0;
  s.duringLoopTurn = [&] {
    if (second != 0) return;
    second = s.OpenNetscape(L"Netscape 6 - pop 2", true, true, L"http://ads.example/2");
    events.Announce(second);  // no pass inside the wait
    EXPECT_TRUE(s.windows.posted.empty());
  };
  // The first address appears only after a few reads, so the wait turns the message loop.
  const WindowHandle edit = s.windows.FindWindowAfter(
      s.windows.FindWindowAfter(s.windows.FindWindowAfter(first, 0, L""), 0, L""), 0, L"Edit");
  s.windows.SetTextAfterReads(edit, L"http://ads.example/1", 250);
  events.Announce(first);
  EXPECT_EQ(s.windows.posted, (Handles{first, second}));
  ASSERT_EQ(s.sink.history.size(), 2u);
  EXPECT_EQ(s.sink.history[1].url, L"http://ads.example/2");
}

TEST_F(InstantBlockingTest, PopupsOpenedOneAfterAnotherAreAllClosed) {
  const WindowHandle browser = s.OpenNetscape(L"Netscape 6 - home");
  watch.ArmNetscapeWatcher();
  Handles popups;
  for (int i = 0; i < 60; ++i) {
    const WindowHandle popup = OpenUnready(L"Netscape 6 - pop " + std::to_wstring(i));
    popups.push_back(popup);
    events.Announce(popup);
    MakeReady(popup);
    events.RecheckDue();
    s.windows.DestroyClosedWindows();
    if (i % 3 == 0) watch.RunPassOnTick();  // ticks fall between them now and then
  }
  EXPECT_EQ(s.windows.posted, popups);
  EXPECT_EQ(watch.NetscapeKiller()->KnownWindows(), Handles{browser});
}

}  // namespace
}  // namespace dav
