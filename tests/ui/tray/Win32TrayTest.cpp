// The tray icon against Wine's real notification area, menus and windows. Wine draws the
// notification area of its virtual desktop in the taskbar window "Shell_TrayWnd", without a
// window per icon: the tests find the icon by its place there and click it with posted messages,
// as a user's clicks arrive.
#include "ui/tray/Win32Tray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "settings/SettingKeys.h"
#include "ui/tray/TrayImageKeys.h"
#include "ui/tray/TrayMenuHandle.h"
#include "platform/errors/RuntimeError.h"

namespace dav::tray {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs the thread's messages until the condition holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMainWindow() {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(module, L"TrayTestMainWindow", &windowClass)) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"TrayTestMainWindow";
    RegisterClassExW(&windowClass);
  }
  return CreateWindowExW(0, L"TrayTestMainWindow", L"Tray test main window", WS_OVERLAPPEDWINDOW,
                         100, 100, 300, 200, nullptr, nullptr, module, nullptr);
}

// What reaches the tray's hidden window, watched from in front of its window procedure.
struct IconWindowWatch {
  static inline WNDPROC original = nullptr;
  static inline std::vector<LPARAM> callbacks;  // mouse events of the icon's callback message
  static inline int nullMessages = 0;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallbackMessage) callbacks.push_back(lParam);
    if (message == WM_NULL) ++nullMessages;
    return CallWindowProcW(original, window, message, wParam, lParam);
  }
  static void Attach(HWND window) {
    callbacks.clear();
    nullMessages = 0;
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
};

class Win32TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mainWindow, nullptr);
    IconWindowWatch::Attach(tray.IconWindow());
  }
  void TearDown() override { DestroyWindow(mainWindow); }

  TrayLinks Links() {
    TrayLinks links;
    links.setBlocking = [this](bool on) {
      values.gBlockingArmed = on;
      return true;
    };
    return links;
  }

  void Load() {
    values.gBlockingArmed = true;
    tray.Icon().AddTrayIcon();
    tray.Icon().SetTrayIcon(keys::ScopeOn);
  }

  static HWND Taskbar() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

  // Moves the mouse across the notification area's first slots, from the right, until the icon's
  // callback reports the move; the slot's centre in the taskbar's client coordinates. The move is
  // sent, so the taskbar has passed it on to the icon's owner when the call returns.
  std::optional<POINT> FindIcon() {
    HWND taskbar = Taskbar();
    if (!taskbar) return std::nullopt;
    RECT client;
    GetClientRect(taskbar, &client);
    const int step = GetSystemMetrics(SM_CXSMICON) / 2;
    for (int x = client.right - step / 2; x > client.right - 16 * step; x -= step) {
      IconWindowWatch::callbacks.clear();
      const POINT at{x, client.bottom / 2};
      DWORD_PTR result = 0;
      SendMessageTimeoutW(taskbar, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y), SMTO_ABORTIFHUNG,
                          5000, &result);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      if (!IconWindowWatch::callbacks.empty()) return at;
    }
    return std::nullopt;
  }

  void Click(POINT at, UINT down, UINT up) {
    PostMessageW(Taskbar(), down, 0, MAKELPARAM(at.x, at.y));
    PostMessageW(Taskbar(), up, 0, MAKELPARAM(at.x, at.y));
  }

  ProgramValues values;
  testing::MemorySettingsStore store;
  AppSettings settings{store};
  HWND mainWindow = CreateMainWindow();
  Win32Tray tray{GetModuleHandleW(nullptr), mainWindow, values, settings, Links()};
};

TEST_F(Win32TrayTest, TheVirtualDesktopHasANotificationArea) {
  ASSERT_NE(Taskbar(), nullptr) << "no Shell_TrayWnd: is the Wine prefix set to a virtual desktop?";
}

TEST_F(Win32TrayTest, AddedIconAppearsAndRemovedIconGoes) {
  Load();
  ASSERT_TRUE(FindIcon().has_value());

  tray.Icon().RemoveIcon();
  EXPECT_FALSE(FindIcon().has_value());
}

TEST_F(Win32TrayTest, LeftReleaseShowsTheMainWindowInItsNormalState) {
  Load();
  ShowWindow(mainWindow, SW_SHOWMINNOACTIVE);
  ShowWindow(mainWindow, SW_HIDE);
  const auto icon = FindIcon();
  ASSERT_TRUE(icon.has_value());

  Click(*icon, WM_LBUTTONDOWN, WM_LBUTTONUP);

  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(mainWindow) && !IsIconic(mainWindow); }));
}

TEST_F(Win32TrayTest, RightReleaseOpensTheMenuWithTheIconWindowInTheForeground) {
  Load();
  const auto icon = FindIcon();
  ASSERT_TRUE(icon.has_value());

  struct MenuSeen {
    bool open = false;
    HWND foreground = nullptr;
    std::vector<std::wstring> captions;
    std::vector<bool> hasPicture;
  };
  static MenuSeen seen;
  seen = {};
  // Runs inside the menu's own message loop: looks at the open menu, then picks its first item,
  // "Block Pop Ups", with the keyboard.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (seen.open || !menuWindow || !IsWindowVisible(menuWindow)) return;
    seen.open = true;
    seen.foreground = GetForegroundWindow();
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t caption[80] = {};
      GetMenuStringW(menu, i, caption, 80, MF_BYPOSITION);
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_BITMAP;
      GetMenuItemInfoW(menu, i, TRUE, &info);
      seen.captions.emplace_back(caption);
      seen.hasPicture.push_back(info.hbmpItem != nullptr);
    }
    PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
  });

  Click(*icon, WM_RBUTTONDOWN, WM_RBUTTONUP);
  const bool toggled = PumpUntil([&] { return !values.gBlockingArmed; });
  KillTimer(nullptr, timer);

  ASSERT_TRUE(seen.open);
  EXPECT_EQ(seen.foreground, tray.IconWindow());
  EXPECT_THAT(seen.captions,
              ::testing::ElementsAre(L"Block Pop Ups", L"", L"Open Last Pop Up", L"",
                                     L"Show Dav Od Aveduze", L"Protected Sites", L"Settings", L"",
                                     L"Shut Down Dav Od Aveduze", L"", L"M&inimize"));
  EXPECT_THAT(seen.hasPicture, ::testing::ElementsAre(true, false, true, false, true, true, true,
                                                      false, true, false, false));
  EXPECT_TRUE(toggled) << "choosing \"Block Pop Ups\" did not switch blocking off";
  EXPECT_EQ(tray.Icon().CurrentIconKey(), L"ScopeOff");
  EXPECT_TRUE(PumpUntil([] { return IconWindowWatch::nullMessages > 0; }))
      << "no WM_NULL after the menu";
}

// Picks the menu's first item, "Block Pop Ups", with the keyboard once the menu is open; runs
// inside the menu's own message loop.
void CALLBACK ChooseFirstMenuItem(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = FindWindowW(L"#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow)) return;
  PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(Win32TrayTest, AFailingSettingsWriteDuringBlockPopUpsIsReportedOnceAndTheTrayGoesOn) {
  Load();
  store.failWrites = true;
  testing::RecordingErrorReporter errors;
  TrayLinks links;
  links.setBlocking = [this](bool on) {
    settings.Save(setting::BlockingArmed, on);  // throws: the store refuses every write
    values.gBlockingArmed = on;
    return true;
  };
  links.errors = &errors;
  tray.Icon().SetLinks(std::move(links));

  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &ChooseFirstMenuItem);
  PostMessageW(tray.IconWindow(), kCallbackMessage, kTrayIconIdentifier, kRightButtonUp);
  const bool reported = PumpUntil([&] { return !errors.reports.empty(); });
  KillTimer(nullptr, timer);

  ASSERT_TRUE(reported);
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].text, L"Error in tray icon");
  EXPECT_EQ(errors.reports[0].pending.number, 5);
  EXPECT_TRUE(values.gBlockingArmed);
  // Still running, and the icon still answers: a left release shows the main window.
  ShowWindow(mainWindow, SW_HIDE);
  PostMessageW(tray.IconWindow(), kCallbackMessage, kTrayIconIdentifier, kLeftButtonUp);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(mainWindow) != FALSE; }));
  EXPECT_EQ(errors.reports.size(), 1u);
}

TEST_F(Win32TrayTest, TaskbarCreatedBroadcastAddsTheIconAgain) {
  Load();
  ASSERT_TRUE(FindIcon().has_value());
  // The shell forgets the icon, as a restarted Explorer has never seen it.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = tray.IconWindow();
  data.uID = kTrayIconIdentifier;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_FALSE(FindIcon().has_value());

  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);

  EXPECT_TRUE(PumpUntil([&] { return FindIcon().has_value(); }));
}

TEST_F(Win32TrayTest, ThePictureBecomesTheMainWindowsIcon) {
  Load();
  const auto shown = reinterpret_cast<HICON>(SendMessageW(mainWindow, WM_GETICON, ICON_SMALL, 0));
  EXPECT_EQ(shown, tray.Images().Icon(keys::ScopeOn, TrayImageList::SmallIconSize()));
  EXPECT_NE(shown, nullptr);
}

TEST_F(Win32TrayTest, DestroyingTheTrayTakesTheIconAway) {
  auto earlier = std::make_unique<Win32Tray>(GetModuleHandleW(nullptr), mainWindow, values, settings);
  earlier->Icon().AddTrayIcon();
  Load();
  const auto besideTheEarlierIcon = FindIcon();
  ASSERT_TRUE(besideTheEarlierIcon.has_value());

  earlier.reset();

  // The notification area closes the gap: our icon moves right into the earlier icon's place.
  const auto alone = FindIcon();
  ASSERT_TRUE(alone.has_value());
  EXPECT_GT(alone->x, besideTheEarlierIcon->x);
}

TEST(NotifyIconDataTest, CarriesTheRecordInTheWideLayout) {
  TrayIconRecord record;
  record.tip = std::wstring(200, L'x');
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  const HICON icon = reinterpret_cast<HICON>(0x5678);

  const NOTIFYICONDATAW data = MakeNotifyIconData(record, owner, 1, icon);

  EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(data.hWnd, owner);
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(data.hIcon, icon);
  EXPECT_EQ(std::wstring(data.szTip), std::wstring(127, L'x'));
}

TEST(TrayImageListTest, HoldsEveryKeyAtOneAndTwiceTheSmallSize) {
  TrayImageList images(GetModuleHandleW(nullptr));
  for (std::wstring_view key : kAllImageKeys) {
    for (int size : {16, 32}) {
      SCOPED_TRACE(std::string(key.begin(), key.end()) + " " + std::to_string(size));
      const HICON icon = images.Icon(key, size);
      ASSERT_NE(icon, nullptr);
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon, &info));
      BITMAP bitmap{};
      GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
      EXPECT_EQ(bitmap.bmWidth, size);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
    }
  }
  EXPECT_NE(images.Icon(L"", TrayImageList::SmallIconSize()), nullptr);  // the program's icon
}

// Every picture and the program's icon are different images: no resource took another's place.
TEST(TrayImageListTest, EveryPictureIsItsOwn) {
  TrayImageList images(GetModuleHandleW(nullptr));
  const auto pixelsOf = [&](std::wstring_view key) {
    std::vector<std::uint8_t> pixels(32 * 32 * 4);
    const HBITMAP bitmap = images.MenuBitmap(key, 32);
    if (bitmap) {
      GetBitmapBits(bitmap, static_cast<LONG>(pixels.size()), pixels.data());
      DeleteObject(bitmap);
    }
    return pixels;
  };
  std::vector<std::vector<std::uint8_t>> seen{pixelsOf(L"")};
  for (std::wstring_view key : kAllImageKeys) {
    const auto pixels = pixelsOf(key);
    for (const auto& other : seen) EXPECT_NE(pixels, other) << std::string(key.begin(), key.end());
    seen.push_back(pixels);
  }
}

TEST(TrayImageListTest, UnknownKeyRaisesElementNotFound) {
  TrayImageList images(GetModuleHandleW(nullptr));
  try {
    images.Icon(L"Shield", 16);
    FAIL() << "no error raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Number(), 35601);
  }
}

// The window outline's frame starts one grid unit in: transparent outside it, opaque on it, at
// whole pixels at 100 % and 200 %.
TEST(TrayImageListTest, MenuBitmapsArePremultipliedAlphaWithSharpEdges) {
  TrayImageList images(GetModuleHandleW(nullptr));
  for (int scale : {1, 2}) {
    const int size = 16 * scale;
    SCOPED_TRACE(size);
    const HBITMAP bitmap = images.MenuBitmap(keys::ScopeOff, size);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(dib.dsBm.bmWidth, size);
    const auto* pixels = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
    const auto alphaAt = [&](int x, int y) {
      const int row = dib.dsBmih.biHeight < 0 ? y : size - 1 - y;
      return pixels[(row * size + x) * 4 + 3];
    };
    const auto colourAt = [&](int x, int y, int channel) {
      const int row = dib.dsBmih.biHeight < 0 ? y : size - 1 - y;
      return pixels[(row * size + x) * 4 + channel];
    };
    EXPECT_EQ(alphaAt(scale - 1, scale - 1), 0);
    EXPECT_EQ(colourAt(scale - 1, scale - 1, 0), 0) << "not premultiplied";
    EXPECT_EQ(alphaAt(scale, scale), 255);
    EXPECT_EQ(alphaAt(size / 2, size / 2), 255);
    DeleteObject(bitmap);
  }
}

TEST(TrayMenuHandleTest, ItemsCarryTheirCommandsPicturesAndState) {
  TrayImageList images(GetModuleHandleW(nullptr));
  const TrayMenu model = BuildTrayMenu(keys::Minus, false);
  TrayMenuHandle handle(model, images, 16);
  HMENU menu = handle.Get();

  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(model.size()));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    SCOPED_TRACE(i);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
    const TrayMenuItem& item = model[i];
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, item.IsSeparator());
    if (item.IsSeparator()) continue;
    EXPECT_EQ(CommandOfMenuItem(info.wID), item.command);
    EXPECT_EQ(info.hbmpItem != nullptr, !item.iconKey.empty());
    EXPECT_EQ((info.fState & MFS_DISABLED) != 0, !item.enabled);
  }
  EXPECT_EQ(CommandOfMenuItem(0), std::nullopt);  // a dismissed menu
}

}  // namespace
}  // namespace dav::tray
