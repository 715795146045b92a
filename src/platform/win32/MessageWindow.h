#pragma once
// A message-only window (HWND_MESSAGE) whose procedure finds the object that made it: for the
// platform's pieces that need messages of their own on the thread's loop (timers, raw input,
// re-checks) but no window anybody sees.
#include <windows.h>

namespace dav {

// Registers `className` with `procedure` (once per class) and creates a message-only window of it
// that carries `owner` (read back with MessageWindowOwner). Null when either step fails.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* owner);

// The owner given to CreateMessageWindow; null once DestroyMessageWindow has begun.
template <typename Owner>
Owner* MessageWindowOwner(HWND window) {
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Destroys the window after its procedure stops reaching the owner; harmless for null.
void DestroyMessageWindow(HWND window);

}  // namespace dav
