// The DLL's entry points: the class factory of the helper, the unload check and the
// self-registration that regsvr32 calls.
#include <windows.h>
#include <olectl.h>

#include <string>

#include "browserhelper/BrowserHook.h"
#include "browserhelper/HookRegistration.h"
#include "browserhelper/ModuleUse.h"
#include "platform/win32/ComObject.h"
#include "platform/win32/ModuleFileName.h"

namespace dav::hook {
namespace {

// {0E29C8D6-A299-409E-BC29-4A53CF631E1F}
constexpr CLSID kClsidBrowserHook = {0x0E29C8D6, 0xA299, 0x409E, {0xBC, 0x29, 0x4A, 0x53, 0xCF, 0x63, 0x1E, 0x1F}};

HMODULE gModule = nullptr;

class HookFactory final : public ComObject<IClassFactory>, private ModuleObject {
 public:
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
      BrowserHook* hook = new BrowserHook();
      const HRESULT hr = hook->QueryInterface(iid, object);
      hook->Release();
      return hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }

 private:
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) return static_cast<IClassFactory*>(this);
    return nullptr;
  }
};

}  // namespace
}  // namespace dav::hook

extern "C" {

// Thread notifications stay on: the thread library linked into the DLL frees what it keeps for a
// thread when that thread ends.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) dav::hook::gModule = instance;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != dav::hook::kClsidBrowserHook) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) dav::hook::HookFactory();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

// Not while an object of the DLL lives (the browser's and the program's hold on its event sinks
// included) or one of its threads has not left its code.
STDAPI DllCanUnloadNow() { return dav::hook::ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() {
  const std::wstring path = dav::ModuleFileName(dav::hook::gModule);
  if (path.empty()) return SELFREG_E_CLASS;
  return dav::hook::RegisterHook(path, dav::hook::OwnRegistryView());
}

STDAPI DllUnregisterServer() { return dav::hook::UnregisterHook(dav::hook::OwnRegistryView()); }

}  // extern "C"
