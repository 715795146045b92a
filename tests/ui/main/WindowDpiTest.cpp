// The program's windows moved to a monitor of 144 DPI and back, as Windows announces it with
// WM_DPICHANGED (this Wine never sends it, so the test does, with the suggested rectangle): the
// window takes the rectangle, its controls their designed places at the new scale, the dialog font
// and the windows' own fonts, pictures and image lists are made for the new DPI, and everything is
// as before once the window is back at 96 DPI.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"
#include "ui/main/MainWindow.h"
#include "ui/tray/TrayImageKeys.h"
#include "wine/FindControl.h"
#include "wine/WaitUntil.h"
#include "wine/WindowTestRoom.h"

namespace dav {
namespace {

using namespace dav::testing;

constexpr UINT kHighDpi = 144;

std::string Print(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
  if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Print(actual) << " instead of " << Print(expected);
}

RECT ScaledRect(const RECT& r, UINT dpi) {
  return {MulDiv(r.left, dpi, 96), MulDiv(r.top, dpi, 96), MulDiv(r.right, dpi, 96), MulDiv(r.bottom, dpi, 96)};
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// A control's place in its parent's client area.
RECT PlaceInParent(HWND control) {
  RECT r = WindowRect(control);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

int StaticPictureWidth(HWND control) {
  return IconWidth(reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0)));
}

// Windows' WM_DPICHANGED: the new DPI and the rectangle the window is to take.
void MoveToDpi(HWND window, UINT dpi, RECT suggested) {
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// The rectangle Windows suggests for a window going from 96 DPI to `dpi`: its size scaled, its
// corner kept.
RECT SuggestedAt(const RECT& at96, UINT dpi) {
  return {at96.left, at96.top, at96.left + MulDiv(at96.right - at96.left, dpi, 96),
          at96.top + MulDiv(at96.bottom - at96.top, dpi, 96)};
}

class WindowDpiTest : public ::testing::Test {
 protected:
  TestDataFolder folder_{L"DavWindowDpiTest"};

  static void SetUpTestSuite() { PrepareForWindows(); }

  WindowDpiTest() : settings_(store_) { values_.sInfoPath = folder_.Path(); }

  void SetUp() override {
    MainWindowServices services{GetModuleHandleW(nullptr), values_, settings_, prompts_, shell_, clock_, keys_,
                                errors_, {}, {}, {}, {}, {}, {}};
    window_ = std::make_unique<frmDavodAveduze>(std::move(services));
    window_->Form_Load();
    if (ui::DpiOf(Main()) != 96) GTEST_SKIP() << "the windows are made at " << ui::DpiOf(Main()) << " DPI here";
  }

  HWND Main() const { return window_->Window(); }
  HWND Control(int id) const { return FindControl(Main(), id); }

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

// What the main window shows, as far as a DPI change moves it.
struct MainWindowFace {
  UINT dpi;
  RECT window, tabs, alertsButton, showToolbarsBox, historyList;
  LONG dialogFont, boxFont, listFont;
  int historyPicture, menuPicture, secondColumn;
};

std::string Describe(const MainWindowFace& f) {
  return "dpi " + std::to_string(f.dpi) + ", window " + Print(f.window) + ", tabs " + Print(f.tabs) +
         ", alerts button " + Print(f.alertsButton) + ", toolbars box " + Print(f.showToolbarsBox) +
         ", history list " + Print(f.historyList) + ", fonts " + std::to_string(f.dialogFont) + "/" +
         std::to_string(f.boxFont) + "/" + std::to_string(f.listFont) + ", pictures " +
         std::to_string(f.historyPicture) + "/" + std::to_string(f.menuPicture) + ", second column " +
         std::to_string(f.secondColumn);
}

MainWindowFace FaceOf(HWND main) {
  MainWindowFace face{};
  face.dpi = ui::DpiOf(main);
  face.window = WindowRect(main);
  face.tabs = PlaceInParent(FindControl(main, IDC_SSTab1));
  face.alertsButton = PlaceInParent(FindControl(main, IDC_cmdAlerts));
  face.showToolbarsBox = PlaceInParent(FindControl(main, IDC_chkShowToolbars));
  face.historyList = PlaceInParent(FindControl(main, IDC_LVPopups));
  face.dialogFont = FontOf(main).lfHeight;
  face.boxFont = FontOf(FindControl(main, IDC_chkShowToolbars)).lfHeight;
  face.listFont = FontOf(FindControl(main, IDC_LVPopups)).lfHeight;
  const HWND list = FindControl(main, IDC_LVPopups);
  int width = 0, height = 0;
  ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), &width,
                        &height);
  face.historyPicture = width;
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_BITMAP;
  GetMenuItemInfoW(GetMenu(main), IDM_mnuShowDavOdAveduze, FALSE, &item);
  BITMAP bitmap{};
  if (item.hbmpItem) GetObjectW(item.hbmpItem, sizeof bitmap, &bitmap);
  face.menuPicture = bitmap.bmWidth;
  face.secondColumn = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
  return face;
}

TEST_F(WindowDpiTest, TheMainWindowItsControlsFontsAndPicturesFollowTheMonitorAndComeBack) {
  window_->ShowTab(MainTab::Settings);
  const MainWindowFace at96 = FaceOf(Main());
  ASSERT_EQ(at96.historyPicture, ui::MetricForDpi(SM_CXSMICON, 96));
  ASSERT_EQ(at96.menuPicture, ui::MetricForDpi(SM_CXSMICON, 96));

  const RECT suggested = SuggestedAt(at96.window, kHighDpi);
  MoveToDpi(Main(), kHighDpi, suggested);
  const MainWindowFace at144 = FaceOf(Main());
  EXPECT_EQ(at144.dpi, kHighDpi);
  EXPECT_TRUE(SameRect(at144.window, suggested));
  EXPECT_TRUE(SameRect(at144.tabs, ScaledRect(at96.tabs, kHighDpi)));
  EXPECT_TRUE(SameRect(at144.alertsButton, ScaledRect(at96.alertsButton, kHighDpi)));
  EXPECT_TRUE(SameRect(at144.showToolbarsBox, ScaledRect(at96.showToolbarsBox, kHighDpi)));
  EXPECT_TRUE(SameRect(at144.historyList, ScaledRect(at96.historyList, kHighDpi)));
  EXPECT_EQ(at144.dialogFont, MulDiv(at96.dialogFont, kHighDpi, 96));
  EXPECT_EQ(at144.boxFont, MulDiv(at96.boxFont, kHighDpi, 96));
  EXPECT_EQ(at144.listFont, MulDiv(at96.listFont, kHighDpi, 96));
  EXPECT_EQ(at144.historyPicture, ui::MetricForDpi(SM_CXSMICON, kHighDpi));
  EXPECT_EQ(at144.menuPicture, ui::MetricForDpi(SM_CXSMICON, kHighDpi));
  EXPECT_EQ(at144.secondColumn, MulDiv(at96.secondColumn, kHighDpi, 96));
  // The settings page still fills the tabs, and the history's first column its list.
  RECT page = PlaceInParent(window_->Page(MainTab::Settings));
  EXPECT_GT(page.right - page.left, (at144.tabs.right - at144.tabs.left) * 9 / 10);
  RECT list{};
  GetClientRect(Control(IDC_LVPopups), &list);
  EXPECT_EQ(SendMessageW(Control(IDC_LVPopups), LVM_GETCOLUMNWIDTH, 0, 0), list.right);

  MoveToDpi(Main(), 96, at96.window);
  EXPECT_EQ(Describe(FaceOf(Main())), Describe(at96)) << "back at 96 DPI as it was";
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(WindowDpiTest, TheAlertWindowsPictureFollowsTheMonitorAndComesBack) {
  frmBlockedPopup& alert = window_->AlertWindow();
  alert.ShowPicture(tray::keys::BanCircle);
  const HWND picture = GetDlgItem(alert.Window(), IDC_picIcon);
  const int margin96 = ui::Scale(4, 96), margin144 = ui::Scale(4, kHighDpi);
  const int icon96 = ui::MetricForDpi(SM_CXICON, 96), icon144 = ui::MetricForDpi(SM_CXICON, kHighDpi);
  ASSERT_EQ(StaticPictureWidth(picture), icon96);
  const RECT at96 = WindowRect(alert.Window());

  MoveToDpi(alert.Window(), kHighDpi, SuggestedAt(at96, kHighDpi));
  EXPECT_EQ(StaticPictureWidth(picture), icon144);
  RECT client{};
  GetClientRect(alert.Window(), &client);
  EXPECT_EQ(client.right, icon144 + 2 * margin144);
  EXPECT_EQ(WindowRect(picture).right - WindowRect(picture).left, icon144 + 2 * margin144);
  EXPECT_EQ(alert.PictureKey(), tray::keys::BanCircle);

  MoveToDpi(alert.Window(), 96, at96);
  EXPECT_EQ(StaticPictureWidth(picture), icon96);
  GetClientRect(alert.Window(), &client);
  EXPECT_EQ(client.right, icon96 + 2 * margin96);
  EXPECT_TRUE(SameRect(WindowRect(alert.Window()), at96));
}

TEST_F(WindowDpiTest, TheAboutBoxsLinkAndTheAdFiltersPicturesFollowTheMonitorAndComeBack) {
  SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(IDM_mnuAbout, 0), 0);
  SendMessageW(Control(IDC_cmdBannerBlocking), BM_CLICK, 0, 0);
  const HWND about = window_->About().Handle();
  HWND adFilter = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    return (adFilter = FindWindowW(nullptr, L" Ad/Image Removal - Internet Explorer Only")) != nullptr;
  }));
  ASSERT_TRUE(about);
  const HWND link = GetDlgItem(about, IDC_lblLink);
  const LOGFONTW link96 = FontOf(link);
  const LONG aboutFont96 = FontOf(about).lfHeight;
  EXPECT_TRUE(link96.lfUnderline);
  EXPECT_EQ(link96.lfHeight, aboutFont96);
  const int picture96 = ui::Scale(32, 96), picture144 = ui::Scale(32, kHighDpi);
  for (int id : {IDC_imgRemoveRules, IDC_imgWebBug}) EXPECT_EQ(StaticPictureWidth(GetDlgItem(adFilter, id)), picture96);
  const RECT about96 = WindowRect(about), adFilter96 = WindowRect(adFilter);
  const LONG adFilterFont96 = FontOf(adFilter).lfHeight;

  MoveToDpi(about, kHighDpi, SuggestedAt(about96, kHighDpi));
  MoveToDpi(adFilter, kHighDpi, SuggestedAt(adFilter96, kHighDpi));
  EXPECT_EQ(FontOf(about).lfHeight, MulDiv(aboutFont96, kHighDpi, 96));
  EXPECT_EQ(FontOf(link).lfHeight, MulDiv(aboutFont96, kHighDpi, 96));
  EXPECT_TRUE(FontOf(link).lfUnderline);
  for (int id : {IDC_imgRemoveRules, IDC_imgWebBug}) EXPECT_EQ(StaticPictureWidth(GetDlgItem(adFilter, id)), picture144);
  EXPECT_EQ(FontOf(adFilter).lfHeight, MulDiv(adFilterFont96, kHighDpi, 96));
  EXPECT_EQ(FontOf(GetDlgItem(adFilter, IDC_chkShowWebBugs)).lfHeight, MulDiv(adFilterFont96, kHighDpi, 96));

  MoveToDpi(about, 96, about96);
  MoveToDpi(adFilter, 96, adFilter96);
  EXPECT_EQ(FontOf(link).lfHeight, aboutFont96);
  EXPECT_TRUE(FontOf(link).lfUnderline);
  for (int id : {IDC_imgRemoveRules, IDC_imgWebBug}) EXPECT_EQ(StaticPictureWidth(GetDlgItem(adFilter, id)), picture96);
  EXPECT_EQ(FontOf(GetDlgItem(adFilter, IDC_chkShowWebBugs)).lfHeight, adFilterFont96);
  EXPECT_TRUE(errors_.reports.empty());
}

}  // namespace
}  // namespace dav
