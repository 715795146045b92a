#include "engine/watcher/NetscapeWatch.h"

#include <gtest/gtest.h>

#include "WatcherFixture.h"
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

}  // namespace
}  // namespace dav
