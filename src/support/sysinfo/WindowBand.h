#pragma once
// Putting a window into or out of the always-on-top band, and bringing it in front of all others
// once without leaving it on top.
#include <windows.h>

namespace dav {

// SetWindowPos into the topmost band, keeping position and size. The result is not looked at.
void SetWindowTopmost(HWND hWnd);
// SetWindowPos out of the topmost band, keeping position and size.
void SetWindowNotTopmost(HWND hWnd);
// SetWindowTopmost, then every pending message of this thread is processed (timers and other
// queued work may run here), then SetWindowNotTopmost.
void BringWindowToFront(HWND hWnd);

}  // namespace dav
