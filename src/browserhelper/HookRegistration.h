#pragma once
// Registration of the helper's class (DllRegisterServer, DllUnregisterServer). Registering writes
// machine-wide for a DLL inside Program Files where the user may write the machine's classes,
// otherwise for the user alone; when the option "Block IE 5 and higher" is on (the default) and
// the machine's helper list exists and may be written, the helper's entry is added there as well,
// as the option would. Unregistering removes all of it from both places.
// Nothing else is touched: only the helper's own keys and values.
#include <windows.h>

#include <string>

namespace dav::hook {

// view: KEY_WOW64_64KEY for the 64-bit DLL, KEY_WOW64_32KEY for the 32-bit one.
HRESULT RegisterHook(const std::wstring& dllPath, REGSAM view);
HRESULT UnregisterHook(REGSAM view);

// The class entries under one root (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER) only.
bool WriteHookClass(HKEY root, REGSAM view, const std::wstring& dllPath);
void RemoveHookClass(HKEY root, REGSAM view);

// The registry view of this build: the 32-bit DLL registers in the 32-bit view.
constexpr REGSAM OwnRegistryView() {
#ifdef _WIN64
  return KEY_WOW64_64KEY;
#else
  return KEY_WOW64_32KEY;
#endif
}

}  // namespace dav::hook
