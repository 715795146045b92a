#include "app/SingleInstance.h"

#include <string>

namespace dav {

SingleInstanceMarker::SingleInstanceMarker(std::wstring_view name) {
  const std::wstring fullName = L"Local\\" + std::wstring(name);
  mutex_ = CreateMutexW(nullptr, FALSE, fullName.c_str());
  const DWORD error = GetLastError();
  // A marker that exists but may not be opened belongs to a copy with other rights (one running
  // elevated): that copy runs all the same.
  anotherRunning_ = mutex_ ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
}

SingleInstanceMarker::~SingleInstanceMarker() {
  if (mutex_) CloseHandle(mutex_);
}

void SurfaceRunningInstance(std::wstring_view caption) {
  const std::wstring title(caption);
  HWND window = FindWindowW(nullptr, title.c_str());
  if (!window) return;
  ShowWindow(window, SW_SHOWNORMAL);
  BringWindowToTop(window);
  // The running copy may take the foreground: the user asked for it by starting us.
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  AllowSetForegroundWindow(processId);
  SetForegroundWindow(window);
}

}  // namespace dav
