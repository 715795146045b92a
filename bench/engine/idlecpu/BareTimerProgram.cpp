// The idle baselines: a bare windowed program whose only work is a 90 ms timer on a hidden window,
// as the program's blocking timer is, with an empty handler. Built a second time with
// DAV_SEARCH_CLASS, its handler also searches the top-level windows for that class once a tick,
// as the watcher's pass does when no browser window is open. It ends on WM_CLOSE.
#include <windows.h>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerIntervalMs = 90;

LRESULT CALLBACK BareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
#ifdef DAV_SEARCH_CLASS
      FindWindowExW(nullptr, nullptr, DAV_SEARCH_CLASS, nullptr);
#endif
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = BareProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"BareTimerProgram";
  if (!RegisterClassW(&windowClass)) return 1;
  const HWND window = CreateWindowExW(0, L"BareTimerProgram", DAV_BARE_TITLE, WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  SetTimer(window, kTimerId, kTimerIntervalMs, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
