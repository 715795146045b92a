#include "support/sysinfo/WindowBand.h"

namespace dav {

namespace {
constexpr UINT kKeepPositionAndSize = SWP_NOMOVE | SWP_NOSIZE;  // 3

void ProcessPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
}  // namespace

void SetWindowTopmost(HWND hWnd) {
  SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, kKeepPositionAndSize);
}

void SetWindowNotTopmost(HWND hWnd) {
  SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPositionAndSize);
}

void BringWindowToFront(HWND hWnd) {
  SetWindowTopmost(hWnd);
  ProcessPendingMessages();
  SetWindowNotTopmost(hWnd);
}

}  // namespace dav
