/*
 * Tests TrayIcon against the fakes, in-memory settings and program values, with link lambdas that
 * log their calls and read fixture flags the tests change between calls. Tests drive the tray as
 * the main window would: AddTrayIcon, then SetTrayIcon, then mouse callbacks, menu commands and
 * repeated UpdateTrayOnTick calls. They check which shell calls happen and in what order in the
 * shared log, the current icon key, the 64-character tip and the menu's items, icons and enabled
 * states. Several tests rely on the first tick after Load only recording the armed state, so later
 * ticks can see a change.
 */
#include "ui/tray/TrayIcon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/MemorySettingsStore.h"
#include "TrayFakes.h"
#include "settings/SettingKeys.h"
#include "ui/tray/TrayImageKeys.h"
#include "platform/errors/RuntimeError.h"

namespace dav::tray {
namespace {

using ::testing::ElementsAre;
using testing::EventLog;
using testing::FakeAlertWindow;
using testing::FakeNotificationArea;
using testing::FakeTrayHost;
using Command = FakeNotificationArea::Command;

// Tips in the records are space-padded to 64 characters; for example "Blocking Pop Ups" is 16
// characters, so 48 spaces follow. Longer text would be cut at 64 by resize.
std::wstring Padded(std::wstring_view text) {
  std::wstring tip(text);
  tip.resize(64, L' ');
  return tip;
}

class TrayIconTest : public ::testing::Test {
 protected:
  // setBlocking logs first, then either fails without touching gBlockingArmed (failSwitch) or
  // stores the new state and succeeds. The other links read fixture fields each time they are
  // called, so tests can change them between ticks.
  TrayLinks Links() {
    TrayLinks links;
    links.setBlocking = [this](bool on) {
      log.push_back(on ? "blocking on" : "blocking off");
      if (failSwitch) return false;
      values.gBlockingArmed = on;
      return true;
    };
    links.applyBlockingState = [this] { log.push_back("apply"); };
    links.isAllowKeyDown = [this] { return allowKeyDown; };
    links.isFlashing = [this] { return flashing; };
    links.flashStep = [this] { log.push_back("flash step"); };
    links.openLastPopup = [this] { log.push_back("open last"); };
    links.historyHasEntries = [this] { return historyEntries > 0; };
    links.alertWindow = &alert;
    return links;
  }

  // The main window's load: blocking armed, the icon added, then "ScopeOn".
  void Load() {
    values.gBlockingArmed = true;
    // The icon is added before any picture is set, so the Add record has no icon key and
    // SetTrayIcon then sends a Modify.
    tray.AddTrayIcon();
    tray.SetTrayIcon(keys::ScopeOn);
  }

  const FakeNotificationArea::Call& LastCall() const { return area.calls.back(); }

  EventLog log;
  ProgramValues values;
  testing::MemorySettingsStore store;
  AppSettings settings{store};
  FakeNotificationArea area{log};
  FakeTrayHost host{log};
  FakeAlertWindow alert{log};
  bool allowKeyDown = false;
  bool flashing = false;
  bool failSwitch = false;  // the blocking switch fails (and has reported it itself)
  int historyEntries = 0;
  // Declared last so that every member it holds by reference, and every member the Links lambdas
  // reach through `this`, is already constructed when it is.
  TrayIcon tray{values, settings, area, host, Links()};
};

TEST_F(TrayIconTest, AddTrayIconAddsTheProgramsOwnPictureWithTheProgramsName) {
  tray.AddTrayIcon();

  ASSERT_EQ(area.calls.size(), 1u);
  const auto& [command, record] = area.calls[0];
  EXPECT_EQ(command, Command::Add);
  // The Add record carries exactly these flag and callback values. Its icon key stays empty until
  // the first SetTrayIcon, so CurrentIconKey is empty too.
  EXPECT_EQ(record.flags, 7u);
  EXPECT_EQ(record.callbackMessage, 512u);
  EXPECT_EQ(record.iconKey, L"");
  EXPECT_EQ(record.tip, L"Dav Od Aveduze");
  EXPECT_TRUE(tray.CurrentIconKey().empty());
}

TEST_F(TrayIconTest, SetTrayIconChangesPictureTipWindowIconAndAlertPicture) {
  Load();

  ASSERT_EQ(area.calls.size(), 2u);
  EXPECT_EQ(LastCall().command, Command::Modify);
  EXPECT_EQ(LastCall().record.iconKey, L"ScopeOn");
  // The tip comes from gBlockingArmed, which Load set to true, and is padded to 64 characters.
  EXPECT_EQ(LastCall().record.tip, Padded(L"Blocking Pop Ups"));
  EXPECT_EQ(LastCall().record.flags, 7u);
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOn");
  EXPECT_THAT(host.windowIcons, ElementsAre(L"ScopeOn"));
  EXPECT_THAT(alert.pictures, ElementsAre(L"ScopeOn"));
}

TEST_F(TrayIconTest, SetTrayIconWithTheKeyShownCallsNothing) {
  Load();
  const auto callsBefore = area.calls.size();
  const auto logBefore = log.size();

  // Setting the key already shown is a no-op: no shell call, no log entry, and no new window icon
  // or alert picture.
  tray.SetTrayIcon(keys::ScopeOn);

  EXPECT_EQ(area.calls.size(), callsBefore);
  EXPECT_EQ(log.size(), logBefore);
  EXPECT_EQ(host.windowIcons.size(), 1u);
  EXPECT_EQ(alert.pictures.size(), 1u);
}

TEST_F(TrayIconTest, OnlyScopeOnHidesTheAlertWindow) {
  struct Case {
    std::wstring_view key;
    bool hides;
  };
  // Only the ScopeOn case logs "alert hide"; the log is cleared for each case, so each case's
  // result is independent of the ones before it.
  for (const Case& c : {Case{keys::ScopeOn, true}, Case{keys::ScopeOff, false},
                        Case{keys::BanCircle, false}}) {
    SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
    log.clear();
    tray.SetTrayIcon(c.key);
    const bool hid = std::find(log.begin(), log.end(), "alert hide") != log.end();
    EXPECT_EQ(hid, c.hides);
  }
}

TEST_F(TrayIconTest, TipNamesTheArmedStateOfTheMomentOfTheChange) {
  Load();
  values.gBlockingArmed = false;
  // The tip follows gBlockingArmed at the moment of the call, not the key: BanCircle with false
  // gives "Allowing", and ScopeOff with true gives "Blocking".
  tray.SetTrayIcon(keys::BanCircle);
  EXPECT_EQ(LastCall().record.tip, Padded(L"Allowing Pop Ups"));

  values.gBlockingArmed = true;
  tray.SetTrayIcon(keys::ScopeOff);
  EXPECT_EQ(LastCall().record.tip, Padded(L"Blocking Pop Ups"));
}

TEST_F(TrayIconTest, UnknownKeyRaisesElementNotFoundAndChangesNothing) {
  Load();
  const auto callsBefore = area.calls.size();

  try {
    // This key differs from "ScopeOn" only by case and a trailing space, so the lookup must be
    // exact. The failed call raises 35601 and leaves both the shell and the current key unchanged.
    tray.SetTrayIcon(L"Scopeon ");
    FAIL() << "no error raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Number(), 35601);
  }
  EXPECT_EQ(area.calls.size(), callsBefore);
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOn");
}

TEST_F(TrayIconTest, RemoveIconDeletesTheRecordOnce) {
  Load();
  // The second call sends nothing: Load's Add and Modify plus one Delete make three calls. The
  // Delete still carries the last shown key.
  tray.RemoveIcon();
  tray.RemoveIcon();

  ASSERT_EQ(area.calls.size(), 3u);
  EXPECT_EQ(LastCall().command, Command::Delete);
  EXPECT_EQ(LastCall().record.iconKey, L"ScopeOn");
  EXPECT_FALSE(tray.IsIconAdded());
}

TEST_F(TrayIconTest, PictureChangesAfterRemovalReachNoShell) {
  Load();
  tray.RemoveIcon();
  const auto callsBefore = area.calls.size();

  // After removal, SetTrayIcon still updates the stored record, but neither it nor a taskbar
  // restart reaches the shell.
  tray.SetTrayIcon(keys::BanCircle);
  tray.OnTaskbarCreated();

  EXPECT_EQ(area.calls.size(), callsBefore);
  EXPECT_EQ(tray.IconData().iconKey, L"BanCircle");
}

TEST_F(TrayIconTest, TaskbarCreatedAddsTheIconAgainAsItWas) {
  Load();
  values.gBlockingArmed = false;
  // With armed false, the refresh switches the record to ScopeOff and the "Allowing" tip;
  // OnTaskbarCreated then re-adds the record exactly as it stands.
  tray.RefreshBlockingIcons();

  tray.OnTaskbarCreated();

  EXPECT_EQ(LastCall().command, Command::Add);
  EXPECT_EQ(LastCall().record.iconKey, L"ScopeOff");
  EXPECT_EQ(LastCall().record.tip, Padded(L"Allowing Pop Ups"));
  EXPECT_TRUE(tray.IsIconAdded());
}

TEST_F(TrayIconTest, TaskbarCreatedBeforeTheIconIsAddedAddsNothing) {
  // An icon that was never added is not added on a taskbar restart either.
  tray.OnTaskbarCreated();
  EXPECT_TRUE(area.calls.empty());
}

TEST_F(TrayIconTest, RefreshBlockingIconsFollowsTheArmedState) {
  struct Case {
    bool armed;
    std::wstring_view picture;
    std::wstring_view menuIcon;
    std::wstring_view tip;
  };
  Load();
  // Unarmed gives the ScopeOff picture and Minus menu icon; armed gives ScopeOn and Check. Menu()
  // is rebuilt each time, so it reflects the latest refresh.
  for (const Case& c : {Case{false, keys::ScopeOff, keys::Minus, L"Allowing Pop Ups"},
                        Case{true, keys::ScopeOn, keys::Check, L"Blocking Pop Ups"}}) {
    SCOPED_TRACE(c.armed);
    values.gBlockingArmed = c.armed;
    tray.RefreshBlockingIcons();
    EXPECT_EQ(tray.CurrentIconKey(), c.picture);
    EXPECT_EQ(tray.IconData().tip, Padded(c.tip));
    EXPECT_EQ(FindItem(tray.Menu(), TrayCommand::BlockPopupsToggle).iconKey, c.menuIcon);
  }
}

TEST_F(TrayIconTest, ToggleSwitchesBlockingThenRefreshesThenApplies) {
  Load();
  log.clear();

  // The order is switch, then refresh (one Modify), then apply. When switching back on, "alert
  // hide" comes before the Modify because showing ScopeOn hides the alert window.
  tray.mnuBlockPopupsToggle_Click();

  EXPECT_FALSE(values.gBlockingArmed);
  EXPECT_THAT(log, ElementsAre("blocking off", "modify", "apply"));
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOff");
  EXPECT_EQ(tray.IconData().tip, Padded(L"Allowing Pop Ups"));
  EXPECT_EQ(FindItem(tray.Menu(), TrayCommand::BlockPopupsToggle).iconKey, L"Minus");

  log.clear();
  tray.mnuBlockPopupsToggle_Click();

  EXPECT_TRUE(values.gBlockingArmed);
  EXPECT_THAT(log, ElementsAre("blocking on", "alert hide", "modify", "apply"));
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOn");
  EXPECT_EQ(tray.IconData().tip, Padded(L"Blocking Pop Ups"));
  EXPECT_EQ(FindItem(tray.Menu(), TrayCommand::BlockPopupsToggle).iconKey, L"Check");
}

TEST_F(TrayIconTest, AFailedSwitchStopsTheToggleSoItsFailureIsNotMetTwice) {
  Load();
  log.clear();
  failSwitch = true;

  // When the switch fails, only its own log entry appears: no refresh, no apply. The armed value
  // stays true because the link did not set it.
  tray.mnuBlockPopupsToggle_Click();

  EXPECT_TRUE(values.gBlockingArmed);
  EXPECT_THAT(log, ElementsAre("blocking off"));
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOn");
}

TEST_F(TrayIconTest, ToggleWithoutTheBlockingLinkSwitchesTheArmedValueItself) {
  // Built without links, the toggle flips gBlockingArmed itself and refreshes the picture from the
  // new value.
  TrayIcon bare(values, settings, area, host);
  values.gBlockingArmed = true;

  bare.mnuBlockPopupsToggle_Click();

  EXPECT_FALSE(values.gBlockingArmed);
  EXPECT_EQ(bare.CurrentIconKey(), L"ScopeOff");
}

TEST_F(TrayIconTest, MouseCallbackActsOnButtonReleasesOnly) {
  struct Case {
    std::uint32_t mouseEvent;
    int shows;
    int menus;
  };
  Load();
  // Of the events 512 through 521, only 514 shows the main window and only 517 pops up the menu;
  // counters are reset for each case.
  for (const Case& c : {Case{512, 0, 0}, Case{513, 0, 0}, Case{514, 1, 0}, Case{515, 0, 0},
                        Case{516, 0, 0}, Case{517, 0, 1}, Case{518, 0, 0}, Case{519, 0, 0},
                        Case{520, 0, 0}, Case{521, 0, 0}}) {
    SCOPED_TRACE(c.mouseEvent);
    host.shows = 0;
    host.menusShown.clear();
    tray.ActiveIcon_MouseMove(c.mouseEvent);
    EXPECT_EQ(host.shows, c.shows);
    EXPECT_EQ(host.menusShown.size(), static_cast<std::size_t>(c.menus));
  }
}

TEST_F(TrayIconTest, RightClickOpensTheMenuOnceOnRelease) {
  Load();
  // The press alone shows no menu; the following release opens it exactly once.
  tray.ActiveIcon_MouseMove(516);
  EXPECT_TRUE(host.menusShown.empty());
  tray.ActiveIcon_MouseMove(517);
  EXPECT_EQ(host.menusShown.size(), 1u);
}

TEST_F(TrayIconTest, LeftDoubleClickShowsTheMainWindowOnEachRelease) {
  Load();
  // The window is shown once per 514 in the sequence, giving two shows; 513 and 515 do nothing.
  for (std::uint32_t event : {513u, 514u, 515u, 514u}) tray.ActiveIcon_MouseMove(event);
  EXPECT_EQ(host.shows, 2);
}

TEST_F(TrayIconTest, MenuHasTheItemsInOrderWithTheirPictures) {
  Load();
  // Eleven entries, separators drawn as "-". The Minimize item has no icon, so nothing follows its
  // "|". The second entry is a separator with a name of its own.
  tray.ActiveIcon_MouseMove(kRightButtonUp);
  ASSERT_EQ(host.menusShown.size(), 1u);
  const TrayMenu& menu = host.menusShown[0];

  std::vector<std::wstring> shown;
  for (const auto& item : menu) {
    shown.push_back(item.IsSeparator() ? L"-" : std::wstring(item.caption) + L"|" +
                                                    std::wstring(item.iconKey));
  }
  EXPECT_THAT(shown, ElementsAre(L"Block Pop Ups|Check", L"-", L"Open Last Pop Up|OpenPop", L"-",
                                 L"Show Dav Od Aveduze|ScopeOn", L"Protected Sites|Sheild",
                                 L"Settings|Settings", L"-", L"Shut Down Dav Od Aveduze|Close",
                                 L"-", L"M&inimize|"));
  EXPECT_EQ(menu[0].name, L"mnuBlockPopupsToggle");
  EXPECT_EQ(menu[1].name, L"mnusep4");
  EXPECT_EQ(menu[10].name, L"mnuMinimize");
}

TEST_F(TrayIconTest, OpenLastPopUpIsEnabledWhileTheHistoryHasEntries) {
  Load();
  // Enabled state comes from historyHasEntries at the time Menu() is built; every other
  // non-separator item is enabled regardless of history.
  EXPECT_FALSE(FindItem(tray.Menu(), TrayCommand::OpenLastPopup).enabled);
  historyEntries = 1;
  EXPECT_TRUE(FindItem(tray.Menu(), TrayCommand::OpenLastPopup).enabled);
  for (const auto& item : tray.Menu()) {
    if (!item.IsSeparator() && item.command != TrayCommand::OpenLastPopup) {
      EXPECT_TRUE(item.enabled);
    }
  }
}

TEST_F(TrayIconTest, ChosenMenuItemRunsItsCommand) {
  struct Case {
    TrayCommand command;
    std::string expected;
  };
  // Commands are installed before Load. Each pick must log "menu" first, then its command's word.
  // The toggle is tried last, with Load having armed blocking, so it logs "blocking off".
  MainWindowCommands commands;
  commands.showHistoryTab = [this] { log.push_back("history tab"); };
  commands.showProtectedSitesTab = [this] { log.push_back("protected tab"); };
  commands.showSettingsTab = [this] { log.push_back("settings tab"); };
  commands.shutDown = [this] { log.push_back("shut down"); };
  commands.minimize = [this] { log.push_back("minimize"); };
  tray.SetMainWindowCommands(commands);
  Load();
  historyEntries = 1;
  for (const Case& c : {Case{TrayCommand::OpenLastPopup, "open last"},
                        Case{TrayCommand::ShowDavOdAveduze, "history tab"},
                        Case{TrayCommand::ProtectedSites, "protected tab"},
                        Case{TrayCommand::Settings, "settings tab"},
                        Case{TrayCommand::Close, "shut down"},
                        Case{TrayCommand::Minimize, "minimize"},
                        Case{TrayCommand::BlockPopupsToggle, "blocking off"}}) {
    SCOPED_TRACE(c.expected);
    host.choice = c.command;
    log.clear();
    tray.ActiveIcon_MouseMove(kRightButtonUp);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "menu");
    EXPECT_EQ(log[1], c.expected);
  }
}

TEST_F(TrayIconTest, MainWindowCommandsShowTheWindowUntilTheMainWindowProvidesThem) {
  Load();
  // Without SetMainWindowCommands, each of these five commands falls back to ShowMainWindow once.
  for (TrayCommand command : {TrayCommand::ShowDavOdAveduze, TrayCommand::ProtectedSites,
                              TrayCommand::Settings, TrayCommand::Close, TrayCommand::Minimize}) {
    host.shows = 0;
    tray.RunMenuCommand(command);
    EXPECT_EQ(host.shows, 1) << static_cast<int>(command);
  }
}

TEST_F(TrayIconTest, MenuDismissedRunsNothing) {
  Load();
  const bool armed = values.gBlockingArmed;
  log.clear();
  // host.choice is empty here, so the menu is logged and no command runs.
  tray.ActiveIcon_MouseMove(kRightButtonUp);
  EXPECT_THAT(log, ElementsAre("menu"));
  EXPECT_EQ(values.gBlockingArmed, armed);
}

TEST_F(TrayIconTest, TickRunsTheEngineBetweenFollowingTheArmedStateAndTheFlash) {
  Load();
  tray.UpdateTrayOnTick();  // settles m_LastArmedSeen
  flashing = true;
  values.gBlockingArmed = false;
  log.clear();

  tray.UpdateTrayOnTick([this] { log.push_back("engine"); });

  // Within one tick: the armed change is followed (Modify), then the engine callback, then the
  // alert window is shown, then one flash step.
  EXPECT_THAT(log, ElementsAre("modify", "engine", "alert show", "flash step"));
}

TEST_F(TrayIconTest, ArmedChangeFromOutsideReachesIconAndMenuAtTheNextTick) {
  Load();
  tray.UpdateTrayOnTick();
  values.gBlockingArmed = false;  // the browser helper switched blocking off

  // The tray notices a change made outside it by comparing with the armed value it saw on the
  // previous tick.
  tray.UpdateTrayOnTick();

  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOff");
  EXPECT_EQ(FindItem(tray.Menu(), TrayCommand::BlockPopupsToggle).iconKey, L"Minus");
  EXPECT_EQ(tray.IconData().tip, Padded(L"Allowing Pop Ups"));
}

TEST_F(TrayIconTest, IdleTicksMakeNoShellCalls) {
  Load();
  tray.UpdateTrayOnTick();
  const auto callsBefore = area.calls.size();

  // With nothing changed, a hundred ticks make no calls to the notification area.
  for (int tick = 0; tick < 100; ++tick) tray.UpdateTrayOnTick();

  EXPECT_EQ(area.calls.size(), callsBefore);
}

TEST_F(TrayIconTest, AllowKeyShowsScopeOffWhileHeldAndKeepsTheBlockingTip) {
  Load();
  tray.UpdateTrayOnTick();

  allowKeyDown = true;
  // While the allow key is held and blocking is armed, the picture shows ScopeOff but the tip
  // still says "Blocking"; releasing the key restores ScopeOn.
  tray.UpdateTrayOnTick();
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOff");
  EXPECT_EQ(tray.IconData().tip, Padded(L"Blocking Pop Ups"));

  allowKeyDown = false;
  tray.UpdateTrayOnTick();
  EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOn");
}

TEST_F(TrayIconTest, WithoutAnAllowKeyTheArmedIconStaysScopeOn) {
  TrayLinks links = Links();
  links.isAllowKeyDown = nullptr;  // allow key "None"
  // SetLinks replaces the links given at construction; here only the allow-key link is cleared.
  tray.SetLinks(links);
  Load();
  for (int tick = 0; tick < 10; ++tick) {
    tray.UpdateTrayOnTick();
    EXPECT_EQ(tray.CurrentIconKey(), L"ScopeOn");
  }
}

TEST_F(TrayIconTest, AlertWindowShowsDuringAFlashByTheSetting) {
  struct Case {
    std::optional<std::wstring> stored;
    bool shown;
  };
  Load();
  flashing = true;
  // Unset or "1" shows the alert window during a flash; "0" and unparsable text do not. The flash
  // step runs exactly once per tick in every case. Writes accumulate in the store across cases in
  // this order.
  for (const Case& c : {Case{std::nullopt, true}, Case{L"1", true}, Case{L"0", false},
                        Case{L"not a number", false}}) {
    SCOPED_TRACE(c.stored.value_or(L"(none)").size());
    if (c.stored) store.Write(setting::ChkShowBlockedPopupForm.name, *c.stored);
    alert.visible = false;
    log.clear();
    tray.UpdateTrayOnTick();
    EXPECT_EQ(alert.visible, c.shown);
    EXPECT_EQ(std::count(log.begin(), log.end(), "flash step"), 1);
  }
}

TEST_F(TrayIconTest, AfterTheFlashTheAlertWindowHidesUnlessDragged) {
  Load();
  alert.visible = true;
  alert.dragging = true;
  // Not flashing here, so the tick would hide a visible alert window, except while it is being
  // dragged.
  tray.UpdateTrayOnTick();
  EXPECT_TRUE(alert.visible);

  alert.dragging = false;
  tray.UpdateTrayOnTick();
  EXPECT_FALSE(alert.visible);
}

TEST_F(TrayIconTest, FlashEndingWhileBlockingIsOffLeavesThePictureAsTheFlashLeftIt) {
  Load();
  tray.UpdateTrayOnTick();
  values.gBlockingArmed = false;
  tray.UpdateTrayOnTick();
  tray.SetTrayIcon(keys::BanCircle);  // a block while blocking was off: the flash's last picture

  // With blocking off and no flash, the tick leaves BanCircle in place instead of restoring
  // ScopeOff.
  tray.UpdateTrayOnTick();

  EXPECT_EQ(tray.CurrentIconKey(), L"BanCircle");
}

// The flash clock's contract as the tray relies on it: for 700 ms after a block the picture
// alternates between "BanCircle" and "ScopeOff" at most every 200 ms, then the armed picture
// returns.
TEST_F(TrayIconTest, FlashAlternatesThenTheArmedPictureReturns) {
  // A simulated clock. isFlashing holds while now minus flashStart is at most 700, and flashStep
  // flips the picture only when more than 200 have passed since the last flip. With 90 per tick
  // starting at 10000, flips happen at 10090 (BanCircle), 10360 (ScopeOff) and 10630 (BanCircle);
  // at 10720 the flash has ended and ScopeOn returns.
  std::uint32_t now = 0, flashStart = 0, lastFlip = 0;
  bool phase = false;
  TrayLinks links = Links();
  links.isFlashing = [&] { return now - flashStart <= 700; };
  links.flashStep = [&] {
    if (now - lastFlip <= 200) return;
    lastFlip = now;
    phase = !phase;
    tray.SetTrayIcon(phase ? keys::BanCircle : keys::ScopeOff);
  };
  tray.SetLinks(links);
  Load();
  now = 10000;
  // At 10000 with flashStart still 0 the difference is far above 700, so this tick only records
  // the armed state.
  tray.UpdateTrayOnTick();

  flashStart = now;
  tray.SetTrayIcon(keys::BanCircle);  // StartBlockedFlash
  std::vector<std::wstring> pictures{tray.CurrentIconKey()};
  for (int tick = 0; tick < 12; ++tick) {
    now += 90;
    tray.UpdateTrayOnTick();
    if (pictures.back() != tray.CurrentIconKey()) pictures.push_back(tray.CurrentIconKey());
  }

  ASSERT_GE(pictures.size(), 3u);
  EXPECT_EQ(pictures.back(), L"ScopeOn");
  for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
    EXPECT_TRUE(pictures[i] == L"BanCircle" || pictures[i] == L"ScopeOff") << i;
  }
}

}  // namespace
}  // namespace dav::tray
