// The alert window and the "General" frame's buttons of the main window as the program loads it,
// in this test's process: when the alert window shows and hides, where it sits, what a drag
// stores, that it never takes the focus, and which dialog each button opens.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>

#include <thread>

#include "DialogThread.h"
#include "engine/history/PopupRequest.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "ui/main/MainWindow.h"
#include "ui/tray/TrayImageKeys.h"
#include "wine/FindControl.h"
#include "wine/WindowTestRoom.h"

namespace dav {
namespace {

using namespace dav::testing;

class AlertWindowTest : public ::testing::Test {
 protected:
  TestDataFolder folder_{L"DavAlertWindowTest"};

  static void SetUpTestSuite() { PrepareForWindows(); }

  AlertWindowTest() : settings_(store_) {
    values_.sInfoPath = folder_.Path();
    clock_.ticks = 5'000'000;
  }

  ~AlertWindowTest() override {
    window_.reset();
  }

  void Load() {
    window_ = std::make_unique<frmDavodAveduze>(MainWindowServices{
        GetModuleHandleW(nullptr), values_, settings_, prompts_, shell_, clock_, keys_, errors_, {}, {}, {}, {}, {}});
    window_->Form_Load();
  }

  HWND Alert() { return window_->AlertWindow().Window(); }
  bool AlertVisible() { return IsWindowVisible(Alert()) != FALSE; }
  void Block() { window_->History().AddPopupToList(NetscapeRecord(L"http://ads.example/")); }
  void TickAfter(std::uint32_t milliseconds) {
    clock_.Advance(milliseconds);
    window_->PopTimer_Timer();
  }
  // The ticks of one flash and the first one after it; whether the alert window showed on any.
  bool ShowedDuringAFlash() {
    Block();
    bool shown = false;
    for (std::uint32_t elapsed = 0; elapsed <= 720; elapsed += 90) {
      TickAfter(90);
      shown = shown || AlertVisible();
    }
    return shown;
  }
  void Mouse(UINT message, POINT screen) {
    ScreenToClient(Alert(), &screen);
    SendMessageW(Alert(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(screen.x, screen.y));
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

// The work area of the taskbar's monitor now.
RECT TaskbarWorkArea() {
  const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  MONITORINFO info{sizeof info};
  GetMonitorInfoW(MonitorFromWindow(taskbar, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

TEST_F(AlertWindowTest, ItLoadsHiddenNearTheLowerRightCornerOfTheWorkArea) {
  // Other test programs on the same desktop may change the work area (a tray appearing) while the
  // window loads: it is read on both sides, and the window sits by the one it met.
  const RECT workBefore = TaskbarWorkArea();
  Load();
  const RECT workAfter = TaskbarWorkArea();
  EXPECT_FALSE(AlertVisible());
  RECT place{};
  GetWindowRect(Alert(), &place);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  EXPECT_GT(width, 0);
  const auto nearCorner = [&](const RECT& work) {
    return place.left == work.right - 3 * width && place.top == work.bottom - 2 * height;
  };
  EXPECT_TRUE(nearCorner(workAfter) || nearCorner(workBefore))
      << "at " << place.left << "," << place.top << " (" << width << " x " << height << "); work area ends at "
      << workAfter.right << "," << workAfter.bottom << " (before loading: " << workBefore.right << ","
      << workBefore.bottom << ")";
  EXPECT_EQ(GetWindowLongPtrW(Alert(), GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST),
            WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST);
}

TEST_F(AlertWindowTest, ItShowsTheFlashOnTopAndHidesOnTheFirstTickAfterIt) {
  Load();
  Block();
  TickAfter(90);
  EXPECT_TRUE(AlertVisible());
  EXPECT_TRUE(GetWindowLongPtrW(Alert(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(window_->AlertWindow().PictureKey(), window_->Tray().Icon().CurrentIconKey());
  while (AlertVisible() && clock_.ticks < 5'000'000 + 2000) TickAfter(90);
  EXPECT_FALSE(AlertVisible());
  EXPECT_GT(clock_.ticks, 5'000'000u + 700u) << "visible for the whole flash";
  EXPECT_EQ(window_->Tray().Icon().CurrentIconKey(), tray::keys::ScopeOn);
}

TEST_F(AlertWindowTest, SwitchedOffItStaysHiddenWhileTheTrayFlashes) {
  store_.Write(L"chkShowBlockedPopupForm", L"0");
  Load();
  Block();
  std::vector<std::wstring> pictures;
  for (int tick = 0; tick < 9; ++tick) {
    TickAfter(90);
    pictures.push_back(window_->Tray().Icon().CurrentIconKey());
    EXPECT_FALSE(AlertVisible()) << "tick " << tick;
  }
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), std::wstring(tray::keys::ScopeOff)), pictures.end())
      << "the tray flashed";
}

TEST_F(AlertWindowTest, ADragKeepsItUpAfterTheFlashAndTheReleaseStoresItsPlaceInTwips) {
  Load();
  // Blocking switched off: after the flash the tray keeps its picture (only the armed picture
  // "ScopeOn" hides the alert window whatever happens), so the drag alone decides.
  window_->Tray().Icon().mnuBlockPopupsToggle_Click();
  Block();
  TickAfter(90);
  ASSERT_TRUE(AlertVisible());
  RECT place{};
  GetWindowRect(Alert(), &place);
  const POINT grab{place.left + 5, place.top + 6};
  Mouse(WM_LBUTTONDOWN, grab);
  EXPECT_TRUE(window_->AlertWindow().IsDragging());
  Mouse(WM_MOUSEMOVE, {grab.x - 100, grab.y - 50});
  for (int tick = 0; tick < 12; ++tick) TickAfter(90);
  EXPECT_TRUE(AlertVisible()) << "no hiding while dragged";
  EXPECT_FALSE(store_.Read(L"BlockedPopUpStartLeft").has_value());

  Mouse(WM_LBUTTONUP, {grab.x - 100, grab.y - 50});
  EXPECT_FALSE(window_->AlertWindow().IsDragging());
  RECT moved{};
  GetWindowRect(Alert(), &moved);
  EXPECT_EQ(moved.left, place.left - 100) << "the grab point stays under the pointer";
  EXPECT_EQ(moved.top, place.top - 50);
  HDC screen = GetDC(nullptr);
  const int twipsPerPixelX = 1440 / GetDeviceCaps(screen, LOGPIXELSX);
  const int twipsPerPixelY = 1440 / GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(store_.Read(L"BlockedPopUpStartLeft").value_or(L""), std::to_wstring(moved.left * twipsPerPixelX));
  EXPECT_EQ(store_.Read(L"BlockedPopUpStartTop").value_or(L""), std::to_wstring(moved.top * twipsPerPixelY));
  TickAfter(90);
  EXPECT_FALSE(AlertVisible()) << "released after the flash: hidden on the next tick";
}

TEST_F(AlertWindowTest, WhileArmedTheReturnToTheArmedPictureHidesItEvenDuringADrag) {
  Load();
  Block();
  TickAfter(90);
  ASSERT_TRUE(AlertVisible());
  RECT place{};
  GetWindowRect(Alert(), &place);
  Mouse(WM_LBUTTONDOWN, {place.left + 5, place.top + 5});
  for (int tick = 0; tick < 12; ++tick) TickAfter(90);
  EXPECT_EQ(window_->Tray().Icon().CurrentIconKey(), tray::keys::ScopeOn);
  EXPECT_FALSE(AlertVisible());
  Mouse(WM_LBUTTONUP, {place.left + 5, place.top + 5});
  EXPECT_TRUE(store_.Read(L"BlockedPopUpStartTop").has_value());
}

TEST_F(AlertWindowTest, ItNeverTakesTheFocusFromTheWindowThatHasIt) {
  Load();
  // A window the user types into.
  const HWND typing = CreateWindowExW(0, L"Edit", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 120,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(typing);
  SetForegroundWindow(typing);
  SetFocus(typing);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == typing && GetFocus() == typing; }));

  EXPECT_TRUE(ShowedDuringAFlash());
  Block();
  TickAfter(90);
  ASSERT_TRUE(AlertVisible());
  EXPECT_EQ(GetForegroundWindow(), typing);
  EXPECT_EQ(GetFocus(), typing);
  EXPECT_EQ(GetActiveWindow(), typing);
  // A click on it does not activate it either.
  EXPECT_EQ(SendMessageW(Alert(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Alert()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  // No taskbar button: a tool window without an owner's taskbar entry.
  EXPECT_TRUE(GetWindowLongPtrW(Alert(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  DestroyWindow(typing);
}

TEST_F(AlertWindowTest, EachGeneralButtonOpensItsDialogOwnedByTheMainWindowWhichStaysEnabled) {
  Load();
  const struct {
    int button;
    const wchar_t* caption;
  } cases[] = {{IDC_cmdAlerts, L"Alert Settings"},
               {IDC_cmdAdvanced, L"Advanced Settings"},
               {IDC_cmdBannerBlocking, L" Ad/Image Removal - Internet Explorer Only"}};
  const HWND main = window_->Window();
  for (const auto& c : cases) {
    const HWND button = FindControl(main, c.button);
    ASSERT_TRUE(button);
    EXPECT_TRUE(IsWindowEnabled(button));
    HWND owner = nullptr;
    bool mainDisabled = true;
    std::thread user([&] {
      HWND dialog = nullptr;
      if (!WaitUntil([&] { return (dialog = FindOwnWindow(c.caption)) != nullptr; })) return;
      owner = GetWindow(dialog, GW_OWNER);
      mainDisabled = !IsWindowEnabled(main);
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessageW(button, BM_CLICK, 0, 0);  // returns with the dialog open
    user.join();
    EXPECT_TRUE(WaitUntil([&] { return FindOwnWindow(c.caption) == nullptr; })) << c.button;
    EXPECT_EQ(owner, main) << c.button;
    EXPECT_FALSE(mainDisabled) << c.button;
    EXPECT_TRUE(IsWindowEnabled(main));
  }
  EXPECT_EQ(store_.Read(L"OptSoundIndex").value_or(L""), L"2");
  EXPECT_EQ(store_.Read(L"cboAdTypesToBlock").value_or(L""), L"3");
  EXPECT_TRUE(errors_.reports.empty());
}

}  // namespace
}  // namespace dav
