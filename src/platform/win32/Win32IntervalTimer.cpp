#include "platform/win32/Win32IntervalTimer.h"

#include <utility>

#include "platform/errors/BoundaryTrap.h"

namespace dav {

namespace {
constexpr wchar_t kWindowClass[] = L"DavOdAveduzeIntervalTimer";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

Win32IntervalTimer::Win32IntervalTimer(ErrorReporter* errors, std::wstring name, std::function<void()> onTick)
    : errors_(errors), name_(std::move(name)), onTick_(std::move(onTick)) {}

Win32IntervalTimer::~Win32IntervalTimer() {
  Stop();
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool Win32IntervalTimer::Start(UINT intervalMs) {
  if (window_ == nullptr) {
    static const ATOM registered = [] {
      WNDCLASSW windowClass{};
      windowClass.lpfnWndProc = &Win32IntervalTimer::WindowProc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kWindowClass;
      return RegisterClassW(&windowClass);
    }();
    if (registered == 0) return false;
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) return false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  running_ = SetTimer(window_, kTimerId, intervalMs, nullptr) != 0;
  return running_;
}

void Win32IntervalTimer::Stop() {
  if (window_ && running_) KillTimer(window_, kTimerId);
  running_ = false;
}

LRESULT CALLBACK Win32IntervalTimer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    auto* self = reinterpret_cast<Win32IntervalTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A tick already posted when the timer stopped is left out.
    if (self != nullptr && self->running_ && self->onTick_) {
      TrapAtBoundary(self->errors_, self->name_, [self] { self->onTick_(); });
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace dav
