#pragma once
// The running copy's quit window: a hidden top-level window that exists from the moment the copy
// took its marker (settings/RunningCopy.h). "/Quit" posts it the quit request; every message loop
// of the thread (the main loop, message boxes, dialogs, menus, the address wait) dispatches that
// message to its procedure, so the request is heard whatever the copy is doing.
#include <windows.h>

#include <functional>

namespace dav {

class QuitWindow {
 public:
  // onQuitRequest runs when the request arrives (it normally ends the process); what it throws is
  // swallowed at the window procedure.
  QuitWindow(HINSTANCE instance, std::function<void()> onQuitRequest);
  ~QuitWindow();
  QuitWindow(const QuitWindow&) = delete;
  QuitWindow& operator=(const QuitWindow&) = delete;

  HWND Window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onQuitRequest_;
  HWND window_ = nullptr;
};

}  // namespace dav
