#pragma once
// A repeating timer on a message-only window of its own: its WM_TIMER goes straight to `onTick`
// (trapped: what it throws is reported under `name`), past the dialog manager and the themes that
// a dialog's own timer message passes through, which at ten ticks a second is most of what an
// idle program costs. Runs on the creating thread's message loop, also inside modal loops.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/errors/ErrorReporter.h"

namespace dav {

class Win32IntervalTimer {
 public:
  Win32IntervalTimer(ErrorReporter* errors, std::wstring name, std::function<void()> onTick);
  ~Win32IntervalTimer();
  Win32IntervalTimer(const Win32IntervalTimer&) = delete;
  Win32IntervalTimer& operator=(const Win32IntervalTimer&) = delete;

  // Starts (or restarts) the timer; false when the system refused it.
  bool Start(UINT intervalMs);
  void Stop();
  bool Running() const { return running_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  ErrorReporter* errors_;
  std::wstring name_;
  std::function<void()> onTick_;
  HWND window_ = nullptr;
  bool running_ = false;
};

}  // namespace dav
