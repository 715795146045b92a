#pragma once
// What keeps brwhook.dll loaded: every COM object it made (the helper, its class factory and the
// event sinks that the browser or the program may still hold), the class factory's locks, and its
// own threads until they have left its code. DllCanUnloadNow answers S_FALSE while any of these is
// left.
#include <functional>

namespace dav::hook {

// A base of every COM class of the DLL: counts the object from its construction to its deletion.
class ModuleObject {
 protected:
  ModuleObject() noexcept;
  ModuleObject(const ModuleObject&) noexcept;
  ModuleObject& operator=(const ModuleObject&) noexcept { return *this; }
  ~ModuleObject();
};

// IClassFactory::LockServer.
void LockModule(bool lock) noexcept;

// True while an object, a lock or a thread of the DLL is left.
bool ModuleInUse() noexcept;

// What is left, one by one (for the tests).
struct ModuleUseCount {
  long objects = 0;
  long locks = 0;
  long threads = 0;
};
ModuleUseCount CurrentModuleUse() noexcept;

// Starts `work` on a thread of the DLL's own. The thread holds a reference to the DLL from before
// it starts until it leaves the DLL's code (FreeLibraryAndExitThread), so that the DLL stays mapped
// under it even when the browser frees it meanwhile, and counts as the DLL's until then. False (and
// `work` not run) when no thread could be had. An exception that leaves `work` ends there.
bool StartModuleThread(std::function<void()> work) noexcept;

}  // namespace dav::hook
