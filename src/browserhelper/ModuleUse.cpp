#include "browserhelper/ModuleUse.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <new>

namespace dav::hook {

namespace {

std::atomic<long> gObjects{0};
std::atomic<long> gLocks{0};
std::atomic<long> gThreads{0};

struct ThreadStart {
  std::function<void()> work;
  HMODULE module = nullptr;  // the thread's own reference to the DLL
};

DWORD WINAPI RunModuleThread(void* parameter) {
  HMODULE module = nullptr;
  {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
    module = start->module;
    try {
      start->work();
    } catch (...) {
    }
  }
  // The work and everything it held are gone; what is left runs out of the system's code.
  --gThreads;
  FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

ModuleObject::ModuleObject() noexcept { ++gObjects; }
ModuleObject::ModuleObject(const ModuleObject&) noexcept { ++gObjects; }
ModuleObject::~ModuleObject() { --gObjects; }

void LockModule(bool lock) noexcept { lock ? ++gLocks : --gLocks; }

bool ModuleInUse() noexcept { return gObjects.load() != 0 || gLocks.load() > 0 || gThreads.load() != 0; }

ModuleUseCount CurrentModuleUse() noexcept { return {gObjects.load(), gLocks.load(), gThreads.load()}; }

bool StartModuleThread(std::function<void()> work) noexcept {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunModuleThread),
                          &module)) {
    return false;
  }
  auto* start = new (std::nothrow) ThreadStart;
  if (!start) {
    FreeLibrary(module);
    return false;
  }
  start->work = std::move(work);
  start->module = module;
  ++gThreads;
  HANDLE thread = CreateThread(nullptr, 0, RunModuleThread, start, 0, nullptr);
  if (!thread) {
    --gThreads;
    delete start;
    FreeLibrary(module);
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace dav::hook
