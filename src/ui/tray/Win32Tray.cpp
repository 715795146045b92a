#include "ui/tray/Win32Tray.h"

#include "platform/errors/BoundaryTrap.h"

namespace dav::tray {

namespace {

constexpr wchar_t kIconWindowClass[] = L"DavOdAveduzeActiveIcon";
// What the error report names when a click on the icon, or a command of its menu, fails.
constexpr wchar_t kIconErrorText[] = L"Error in tray icon";
constexpr wchar_t kTaskbarCreatedErrorText[] = L"Error adding the tray icon again";

}  // namespace

Win32Tray::Win32Tray(HINSTANCE module, HWND mainWindow, ProgramValues& values,
                     AppSettings& settings, TrayLinks links)
    : taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
      images_(module),
      window_(CreateIconWindow(module, this)),
      area_(window_, images_),
      host_(window_, mainWindow, images_),
      icon_(values, settings, area_, host_, std::move(links)) {
  // A program running with higher rights than the shell still hears the shell's restart.
  ChangeWindowMessageFilterEx(window_, taskbarCreated_, MSGFLT_ALLOW, nullptr);
}

Win32Tray::~Win32Tray() {
  icon_.RemoveIcon();
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

HWND Win32Tray::CreateIconWindow(HINSTANCE module, Win32Tray* tray) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(module, kIconWindowClass, &windowClass)) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kIconWindowClass;
    RegisterClassExW(&windowClass);
  }
  // A hidden top-level window: broadcasts such as "TaskbarCreated" reach it, mouse input never does.
  return CreateWindowExW(WS_EX_TOOLWINDOW, kIconWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, module, tray);
}

LRESULT CALLBACK Win32Tray::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* tray = reinterpret_cast<Win32Tray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tray) {
    // No exception leaves the window procedure: a failing command (a settings write, a broadcast)
    // is reported once and the icon goes on serving.
    TrayIcon& icon = tray->icon_;
    if (message == kCallbackMessage && wParam == kTrayIconIdentifier) {
      TrapAtBoundary(icon.Errors(), kIconErrorText,
                     [&] { icon.ActiveIcon_MouseMove(LOWORD(lParam)); });
      return 0;
    }
    if (message == tray->taskbarCreated_) {
      TrapAtBoundary(icon.Errors(), kTaskbarCreatedErrorText, [&] { icon.OnTaskbarCreated(); });
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace dav::tray
