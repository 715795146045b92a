#include "platform/win32/Win32IntervalTimer.h"

#include <utility>

#include "platform/TickPath.h"
#include "platform/errors/BoundaryTrap.h"
#include "platform/win32/MessageWindow.h"

namespace dav {

namespace {
constexpr wchar_t kWindowClass[] = L"DavOdAveduzeIntervalTimer";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

Win32IntervalTimer::Win32IntervalTimer(ErrorReporter* errors, std::wstring name, std::function<void()> onTick)
    : errors_(errors), name_(std::move(name)), onTick_(std::move(onTick)) {}

Win32IntervalTimer::~Win32IntervalTimer() {
  Stop();
  DestroyMessageWindow(window_);
}

bool Win32IntervalTimer::Start(UINT intervalMs) {
  if (window_ == nullptr) window_ = CreateMessageWindow(kWindowClass, &Win32IntervalTimer::WindowProc, this);
  if (window_ == nullptr) return false;
  running_ = SetTimer(window_, kTimerId, intervalMs, nullptr) != 0;
  return running_;
}

void Win32IntervalTimer::Stop() {
  if (window_ && running_) KillTimer(window_, kTimerId);
  running_ = false;
}

DAV_TICK_PATH LRESULT CALLBACK Win32IntervalTimer::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                             LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    auto* self = MessageWindowOwner<Win32IntervalTimer>(hwnd);
    // A tick already posted when the timer stopped is left out.
    if (self != nullptr && self->running_ && self->onTick_) {
      TrapAtBoundary(self->errors_, self->name_, [self] { self->onTick_(); });
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace dav
