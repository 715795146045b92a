// The main window as the program loads it, in this test's process: the tray picture follows the
// armed state, the allow key and the flash of a blocked pop-up, tick by tick.
#include "ui/main/MainWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>

#include "engine/history/PopupRequest.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "ui/tray/TrayImageKeys.h"
#include "wine/FindControl.h"
#include "wine/WindowTestRoom.h"

namespace dav {
namespace {

using namespace dav::testing;

class MainWindowTest : public ::testing::Test {
 protected:
  TestDataFolder folder_{L"DavMainWindowTest"};

  static void SetUpTestSuite() { PrepareForWindows(); }

  // Every test starts from a loaded window with no optional services.
  MainWindowTest() : settings_(store_) {
    values_.sInfoPath = folder_.Path();
    // The clock starts well above zero, and TickAfter moves it by exact milliseconds.
    clock_.ticks = 1'000'000;
    window_ = std::make_unique<frmDavodAveduze>(MainWindowServices{
        GetModuleHandleW(nullptr), values_, settings_, prompts_, shell_, clock_, keys_, errors_, {}, {}, {}, {}, {}, {}});
    window_->Form_Load();
  }

  ~MainWindowTest() override {
    window_.reset();
  }

  std::wstring Picture() { return window_->Tray().Icon().CurrentIconKey(); }
  std::wstring Tip() {
    std::wstring tip = window_->Tray().Icon().IconData().tip;
    // Trims the trailing spaces of the tip. On an all-space tip, find_last_not_of returns npos,
    // and npos + 1 wraps to 0, which gives an empty string.
    return tip.substr(0, tip.find_last_not_of(L' ') + 1);
  }
  void TickAfter(std::uint32_t milliseconds) {
    clock_.Advance(milliseconds);
    // The timer handler is called directly, so each tick sees exactly the elapsed time just added.
    window_->PopTimer_Timer();
  }

  MemorySettingsStore store_;
  AppSettings settings_;
  ProgramValues values_;
  ScriptedPrompts prompts_;
  FakeShell shell_;
  FakeClock clock_;
  FakeKeyState keys_;
  RecordingErrorReporter errors_;
  std::unique_ptr<frmDavodAveduze> window_;
};

TEST_F(MainWindowTest, LoadArmsBlockingShowsTheArmedPictureAndTitlesTheHiddenWindow) {
  EXPECT_TRUE(values_.gBlockingArmed);
  // The armed state is stored as "True" at load.
  EXPECT_EQ(store_.Read(L"BlockingArmed").value_or(L""), L"True");
  EXPECT_TRUE(window_->Tray().Icon().IsIconAdded());
  EXPECT_EQ(Picture(), tray::keys::ScopeOn);
  EXPECT_EQ(Tip(), L"Blocking Pop Ups");
  wchar_t caption[64] = {};
  GetWindowTextW(window_->Window(), caption, 64);
  EXPECT_STREQ(caption, L"Tarnbeck Dav Od Aveduze");
  EXPECT_FALSE(IsWindowVisible(window_->Window()));
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(MainWindowTest, TheTrayToggleSwitchesBlockingAndThePictureFollows) {
  // The toggle flips the armed state, stores it and changes both the picture and the tip.
  window_->Tray().Icon().mnuBlockPopupsToggle_Click();
  EXPECT_FALSE(values_.gBlockingArmed);
  EXPECT_EQ(store_.Read(L"BlockingArmed").value_or(L""), L"False");
  EXPECT_EQ(Picture(), tray::keys::ScopeOff);
  EXPECT_EQ(Tip(), L"Allowing Pop Ups");

  window_->Tray().Icon().mnuBlockPopupsToggle_Click();
  EXPECT_TRUE(values_.gBlockingArmed);
  EXPECT_EQ(Picture(), tray::keys::ScopeOn);
}

TEST_F(MainWindowTest, AChangeMadeElsewhereReachesThePictureOnTheNextTick) {
  // A first tick sets the starting point before the outside change.
  window_->PopTimer_Timer();
  values_.gBlockingArmed = false;  // as a browser helper's Blocking put leaves it
  // The picture follows the armed state only when the timer runs, not when the value changes.
  EXPECT_EQ(Picture(), tray::keys::ScopeOn);
  TickAfter(90);
  EXPECT_EQ(Picture(), tray::keys::ScopeOff);
  values_.gBlockingArmed = true;
  TickAfter(90);
  EXPECT_EQ(Picture(), tray::keys::ScopeOn);
}

TEST_F(MainWindowTest, HoldingTheAllowKeyShowsTheAllowingPictureForAsLongAsItIsHeld) {
  ASSERT_EQ(values_.lAllowHotKey, 17);  // Control, the default
  // 17 is VK_CONTROL. While it is down, the picture shows allowing, but the tip still says
  // blocking because the armed state is unchanged.
  keys_.down.insert(17);
  TickAfter(90);
  EXPECT_EQ(Picture(), tray::keys::ScopeOff);
  EXPECT_EQ(Tip(), L"Blocking Pop Ups");
  keys_.down.clear();
  TickAfter(90);
  EXPECT_EQ(Picture(), tray::keys::ScopeOn);
}

TEST_F(MainWindowTest, ABlockedPopUpFlashesThePictureThenItReturnsToArmed) {
  window_->History().AddPopupToList(NetscapeRecord(L"http://ads.example.com/"));
  EXPECT_EQ(Picture(), tray::keys::BanCircle);
  EXPECT_EQ(window_->History().CounterCaption(), L"Pop Ups Killed: 1");
  EXPECT_EQ(SendMessageW(FindControl(window_->Window(), IDC_LVPopups), LVM_GETITEMCOUNT, 0, 0), 1);

  std::vector<std::wstring> seen;
  // Ten ticks of 90 ms cover 900 ms, and each picture change is recorded once.
  for (std::uint32_t elapsed = 0; elapsed < 900; elapsed += 90) {
    TickAfter(90);
    if (seen.empty() || seen.back() != Picture()) seen.push_back(Picture());
  }
  ASSERT_GE(seen.size(), 3u) << "the flash alternates before it ends";
  EXPECT_EQ(seen.back(), tray::keys::ScopeOn);
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::wstring(tray::keys::BanCircle)), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::wstring(tray::keys::ScopeOff)), seen.end());
}

TEST_F(MainWindowTest, HoldingTheOpenLastKeyReopensTheLastPopUpOnEveryTick) {
  // 123 is VK_F12.
  ASSERT_EQ(values_.gLastPopupHotKey, 123);  // F12, the default
  keys_.down.insert(123);
  TickAfter(90);
  EXPECT_TRUE(shell_.opened.empty()) << "an empty history opens nothing";

  window_->History().AddPopupToList(NetscapeRecord(L"http://first.example.com/"));
  window_->History().AddPopupToList(NetscapeRecord(L"http://last.example.com/"));
  // Each tick with the key held opens the most recent record again, so three ticks give three
  // opens.
  for (int tick = 0; tick < 3; ++tick) TickAfter(90);
  EXPECT_EQ(shell_.opened, std::vector<std::wstring>(3, L"http://last.example.com/"));

  keys_.down.clear();
  // After the key is released, a tick opens nothing more.
  TickAfter(90);
  EXPECT_EQ(shell_.opened.size(), 3u);
}

}  // namespace
}  // namespace dav
