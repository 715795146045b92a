#include "app/SingleInstance.h"

#include <string>

namespace dav {

SingleInstanceMarker::SingleInstanceMarker(std::wstring_view name) {
  const std::wstring fullName = L"Local\\" + std::wstring(name);
  mutex_ = CreateMutexW(nullptr, FALSE, fullName.c_str());
  anotherRunning_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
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
