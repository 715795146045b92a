#include "platform/win32/DetachedThread.h"

#include <windows.h>

#include <memory>
#include <new>

namespace dav {

namespace {

DWORD WINAPI RunDetached(void* parameter) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
  try {
    (*work)();
  } catch (...) {
  }
  return 0;
}

}  // namespace

bool StartDetachedThread(std::function<void()> work) noexcept {
  auto* parameter = new (std::nothrow) std::function<void()>;
  if (!parameter) return false;
  *parameter = std::move(work);
  HANDLE thread = CreateThread(nullptr, 0, RunDetached, parameter, 0, nullptr);
  if (!thread) {
    delete parameter;
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace dav
