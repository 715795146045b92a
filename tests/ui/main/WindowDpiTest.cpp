// The program's windows moved to a monitor of 144 DPI and back, as Windows announces it with
// WM_DPICHANGED (this Wine never sends it, so the test does, with the suggested rectangle): the
// window takes the rectangle, its controls their designed places at the new scale, the dialog font
// and the windows' own fonts, pictures and image lists are made for the new DPI, and everything is
// as before once the window is back at 96 DPI. As on Windows, the system's DPI query already
// answers the new DPI while the message is handled (this Wine would still answer the old one).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemoryRegistryKeys.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "helperlink/registration/HelperRegistry.h"
#include "ui/base/Dpi.h"
#include "ui/diagnostics/DebugWindow.h"
#include "ui/dialogs/ConfirmUnload.h"
#include "ui/dialogs/InputBox.h"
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
    // The system's DPI query as Windows answers it: the DPI of the monitor a window is on, which
    // is the new one from the moment WM_DPICHANGED is sent.
    previousQuery_ = ui::ReplaceWindowDpiQuery([this](HWND window) -> UINT {
      const HWND root = GetAncestor(window, GA_ROOT);
      const auto moved = monitorDpi_.find(root ? root : window);
      return moved != monitorDpi_.end() ? moved->second : GetDpiForWindow(window);
    });
    MainWindowServices services{GetModuleHandleW(nullptr), values_, settings_, prompts_, shell_, clock_, keys_,
                                errors_, {}, {}, {}, {}, {}, {}};
    window_ = std::make_unique<frmDavodAveduze>(std::move(services));
    window_->Form_Load();
    if (ui::DpiOf(Main()) != 96) GTEST_SKIP() << "the windows are made at " << ui::DpiOf(Main()) << " DPI here";
  }

  void TearDown() override {
    window_.reset();
    ui::ReplaceWindowDpiQuery(std::move(previousQuery_));
  }

  HWND Main() const { return window_->Window(); }
  HWND Control(int id) const { return FindControl(Main(), id); }

  // Windows moves `window` to a monitor of `dpi`: from then on the DPI query answers `dpi` for it,
  // and WM_DPICHANGED brings the new DPI and the rectangle the window is to take.
  void MoveToDpi(HWND window, UINT dpi, RECT suggested) {
    monitorDpi_[window] = dpi;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }

  std::map<HWND, UINT> monitorDpi_;
  ui::WindowDpiQuery previousQuery_;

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
  const HWND aboutPicture = GetDlgItem(about, IDC_imgAbout);
  const int icon96 = ui::MetricForDpi(SM_CXICON, 96), icon144 = ui::MetricForDpi(SM_CXICON, kHighDpi);
  EXPECT_EQ(StaticPictureWidth(aboutPicture), icon96);
  const RECT about96 = WindowRect(about), adFilter96 = WindowRect(adFilter);
  const LONG adFilterFont96 = FontOf(adFilter).lfHeight;

  MoveToDpi(about, kHighDpi, SuggestedAt(about96, kHighDpi));
  MoveToDpi(adFilter, kHighDpi, SuggestedAt(adFilter96, kHighDpi));
  EXPECT_EQ(FontOf(about).lfHeight, MulDiv(aboutFont96, kHighDpi, 96));
  EXPECT_EQ(FontOf(link).lfHeight, MulDiv(aboutFont96, kHighDpi, 96));
  EXPECT_TRUE(FontOf(link).lfUnderline);
  EXPECT_EQ(StaticPictureWidth(aboutPicture), icon144);
  for (int id : {IDC_imgRemoveRules, IDC_imgWebBug}) EXPECT_EQ(StaticPictureWidth(GetDlgItem(adFilter, id)), picture144);
  EXPECT_EQ(FontOf(adFilter).lfHeight, MulDiv(adFilterFont96, kHighDpi, 96));
  EXPECT_EQ(FontOf(GetDlgItem(adFilter, IDC_chkShowWebBugs)).lfHeight, MulDiv(adFilterFont96, kHighDpi, 96));

  MoveToDpi(about, 96, about96);
  MoveToDpi(adFilter, 96, adFilter96);
  EXPECT_EQ(FontOf(link).lfHeight, aboutFont96);
  EXPECT_TRUE(FontOf(link).lfUnderline);
  EXPECT_EQ(StaticPictureWidth(aboutPicture), icon96);
  for (int id : {IDC_imgRemoveRules, IDC_imgWebBug}) EXPECT_EQ(StaticPictureWidth(GetDlgItem(adFilter, id)), picture96);
  EXPECT_EQ(FontOf(GetDlgItem(adFilter, IDC_chkShowWebBugs)).lfHeight, adFilterFont96);
  EXPECT_TRUE(errors_.reports.empty());
}

// What a dialog shows, as far as a DPI change moves it: the window, the dialog font, and each
// control's place, font and (list views) column widths.
struct ControlFace {
  int id;
  std::wstring className;
  RECT place;
  LONG font;
  std::vector<int> columns;
};
struct DialogFace {
  RECT window;
  LONG font;
  std::vector<ControlFace> controls;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

DialogFace DialogFaceOf(HWND dialog) {
  DialogFace face{WindowRect(dialog), FontOf(dialog).lfHeight, {}};
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    ControlFace c{GetDlgCtrlID(control), ClassOf(control), PlaceInParent(control), FontOf(control).lfHeight, {}};
    if (c.className == WC_LISTVIEWW) {
      const HWND header = reinterpret_cast<HWND>(SendMessageW(control, LVM_GETHEADER, 0, 0));
      const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
      for (int column = 0; column < count; ++column) {
        c.columns.push_back(static_cast<int>(SendMessageW(control, LVM_GETCOLUMNWIDTH, column, 0)));
      }
    }
    face.controls.push_back(std::move(c));
  }
  return face;
}

std::string Describe(const DialogFace& f) {
  std::string text = "window " + Print(f.window) + ", font " + std::to_string(f.font);
  for (const ControlFace& c : f.controls) {
    text += "; " + std::to_string(c.id) + " " + Print(c.place) + " font " + std::to_string(c.font);
    for (const int width : c.columns) text += " column " + std::to_string(width);
  }
  return text;
}

// Every control at its place scaled from 96 DPI (a combo box's closed height follows its font),
// in the font scaled as the dialog's, list columns scaled.
void ExpectScaled(const DialogFace& at96, const DialogFace& now, UINT dpi, const std::string& name) {
  EXPECT_EQ(now.font, MulDiv(at96.font, dpi, 96)) << name;
  ASSERT_EQ(now.controls.size(), at96.controls.size()) << name;
  for (std::size_t i = 0; i < at96.controls.size(); ++i) {
    const ControlFace& before = at96.controls[i];
    const ControlFace& after = now.controls[i];
    RECT expected = ScaledRect(before.place, dpi);
    if (before.className == WC_COMBOBOXW) expected.bottom = after.place.bottom;
    EXPECT_TRUE(SameRect(after.place, expected)) << name << ", control " << before.id;
    EXPECT_EQ(after.font, MulDiv(before.font, dpi, 96)) << name << ", control " << before.id;
    ASSERT_EQ(after.columns.size(), before.columns.size());
    for (std::size_t column = 0; column < before.columns.size(); ++column) {
      EXPECT_EQ(after.columns[column], MulDiv(before.columns[column], dpi, 96)) << name << ", control " << before.id;
    }
  }
}

// A thread timer that runs `action` once a modal dialog of the given caption is up (it looks
// every 10 ms), inside the dialog's own message loop.
class WhenDialogShows {
 public:
  WhenDialogShows(std::wstring caption, std::function<void(HWND)> action) {
    pending_ = {std::move(caption), std::move(action)};
    timer_ = SetTimer(nullptr, 0, 10, &WhenDialogShows::Tick);
  }
  ~WhenDialogShows() {
    KillTimer(nullptr, timer_);
    pending_ = {};
  }
  WhenDialogShows(const WhenDialogShows&) = delete;
  WhenDialogShows& operator=(const WhenDialogShows&) = delete;

 private:
  struct Pending {
    std::wstring caption;
    std::function<void(HWND)> action;
  };
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!pending_.action) return;
    const HWND dialog = FindWindowW(nullptr, pending_.caption.c_str());
    if (!dialog || !IsWindowVisible(dialog)) return;
    const auto action = std::move(pending_.action);
    pending_.action = nullptr;
    action(dialog);
  }
  static inline Pending pending_;
  UINT_PTR timer_ = 0;
};

TEST_F(WindowDpiTest, EveryDialogItsControlsFontsAndPicturesFollowTheMonitorAndComeBack) {
  const int icon96 = ui::MetricForDpi(SM_CXICON, 96), icon144 = ui::MetricForDpi(SM_CXICON, kHighDpi);
  // The dialog moved to 144 DPI and back; `picture` gives the width of the dialog's own picture
  // (0: it has none) and what it should be at a DPI.
  const auto moveAndBack = [&](HWND dialog, const std::string& name,
                               const std::function<std::pair<int, int>(HWND, UINT)>& picture) {
    const DialogFace at96 = DialogFaceOf(dialog);
    const auto [shown96, expected96] = picture(dialog, 96);
    EXPECT_EQ(shown96, expected96) << name;
    const RECT suggested = SuggestedAt(at96.window, kHighDpi);
    MoveToDpi(dialog, kHighDpi, suggested);
    const DialogFace at144 = DialogFaceOf(dialog);
    EXPECT_TRUE(SameRect(at144.window, suggested)) << name;
    EXPECT_EQ(ui::DpiOf(dialog), kHighDpi) << name;
    ExpectScaled(at96, at144, kHighDpi, name);
    const auto [shown144, expected144] = picture(dialog, kHighDpi);
    EXPECT_EQ(shown144, expected144) << name;
    MoveToDpi(dialog, 96, at96.window);
    EXPECT_EQ(Describe(DialogFaceOf(dialog)), Describe(at96)) << name << " back at 96 DPI as it was";
    EXPECT_EQ(picture(dialog, 96).first, expected96) << name;
  };
  const auto noPicture = [](HWND, UINT) { return std::pair<int, int>(0, 0); };
  const auto largeIcon = [&](int id) {
    return [&, id](HWND dialog, UINT dpi) {
      return std::pair<int, int>(StaticPictureWidth(GetDlgItem(dialog, id)), dpi == 96 ? icon96 : icon144);
    };
  };
  // The legend draws its pictures itself, at the large-icon size of the dialog's DPI.
  const auto drawnIcons = [&](HWND dialog, UINT dpi) {
    return std::pair<int, int>(ui::LargeIconSizeFor(dialog), dpi == 96 ? icon96 : icon144);
  };

  // The modeless dialogs of the main window.
  struct Modeless {
    const char* name;
    std::function<void()> open;
    const wchar_t* caption;
    std::function<std::pair<int, int>(HWND, UINT)> picture;
  };
  const std::vector<Modeless> modeless = {
      {"about", [&] { SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(IDM_mnuAbout, 0), 0); },
       L"About Tarnbeck Dav Od Aveduze", largeIcon(IDC_imgAbout)},
      {"legend", [&] { SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(IDM_mnuIconLegend, 0), 0); }, L"Icon Legend",
       drawnIcons},
      {"alert settings", [&] { SendMessageW(Control(IDC_cmdAlerts), BM_CLICK, 0, 0); }, L"Alert Settings",
       noPicture},
      {"advanced settings", [&] { SendMessageW(Control(IDC_cmdAdvanced), BM_CLICK, 0, 0); }, L"Advanced Settings",
       noPicture},
      {"ad filter", [&] { SendMessageW(Control(IDC_cmdBannerBlocking), BM_CLICK, 0, 0); },
       L" Ad/Image Removal - Internet Explorer Only",
       [](HWND dialog, UINT dpi) {
         return std::pair<int, int>(StaticPictureWidth(GetDlgItem(dialog, IDC_imgWebBug)), ui::Scale(32, dpi));
       }},
  };
  for (const Modeless& m : modeless) {
    m.open();
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindWindowW(nullptr, m.caption)) != nullptr; })) << m.name;
    moveAndBack(dialog, m.name, m.picture);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  // The diagnostics dialog, with its lists.
  MemoryRegistryKeys keys;
  HelperRegistry registry(keys);
  ui::DiagnosticsSources sources{[] { return true; },
                                 []() -> std::size_t { return 0; },
                                 [] { return std::vector<std::wstring>{}; },
                                 [] { return true; },
                                 [] { return std::wstring(L"debug"); },
                                 [] {}};
  ui::frmDebug debug(ui::DebugWindowServices{GetModuleHandleW(nullptr), Main(), registry, shell_, errors_,
                                             L"Tarnbeck Dav Od Aveduze", folder_.Path(), folder_.Path(),
                                             [](const std::wstring&, std::wstring_view) {}, sources});
  debug.Show();
  ASSERT_TRUE(debug.IsOpen());
  moveAndBack(debug.Handle(), "diagnostics", noPicture);
  debug.Close();

  // The modal questions, moved while they ask.
  bool asked = false;
  {
    WhenDialogShows check(L"Add a Site", [&](HWND dialog) {
      asked = true;
      moveAndBack(dialog, "input box", noPicture);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ui::InputBox box(&errors_, L"The site to protect:", L"Add a Site");
    box.Ask(GetModuleHandleW(nullptr), Main());
  }
  EXPECT_TRUE(asked);
  asked = false;
  {
    WhenDialogShows check(L"Are You Sure You Want To Exit", [&](HWND dialog) {
      asked = true;
      moveAndBack(dialog, "confirmation", largeIcon(IDC_MainImage0));
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    bool confirmed = true;
    ui::frmConfirmUnload::Confirm(ui::ConfirmContext{GetModuleHandleW(nullptr), settings_, &errors_}, Main(),
                                  L"Shut down Dav Od Aveduze and stop blocking pop ups?",
                                  L"Are You Sure You Want To Exit", ui::kConfirmImageStop, confirmed);
    EXPECT_FALSE(confirmed);
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(errors_.reports.empty());
}

}  // namespace
}  // namespace dav
