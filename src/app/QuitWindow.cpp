#include "app/QuitWindow.h"

#include "app/QuitRequest.h"
#include "settings/RunningCopy.h"

namespace dav {

QuitWindow::QuitWindow(HINSTANCE instance, std::function<void()> onQuitRequest)
    : onQuitRequest_(std::move(onQuitRequest)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &QuitWindow::WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = app::kRunningCopyWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  // Top-level (not message-only), so that EnumWindows and FindWindow of other processes see it;
  // never shown, and without a caption: the main window is the one that bears the title.
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, app::kRunningCopyWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, instance, this);
}

QuitWindow::~QuitWindow() {
  if (window_ && IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK QuitWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  const UINT quitRequest = QuitRequestMessage();
  if (quitRequest != 0 && message == quitRequest) {
    auto* self = reinterpret_cast<QuitWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->onQuitRequest_) {
      try {
        self->onQuitRequest_();
      } catch (...) {
        // The shutdown path reports its own errors; nothing leaves the window procedure.
      }
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace dav
