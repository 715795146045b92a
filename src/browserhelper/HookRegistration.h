#pragma once
// Registration of the helper's class (DllRegisterServer, DllUnregisterServer), in the DLL's own
// registry view. Registering writes machine-wide for a DLL inside Program Files where the user may
// write the machine's classes, otherwise for the user alone (HelperClassRegistration.h in
// support/registry); when the option "Block IE 5 and higher" is on (the default) and the machine's
// helper list of that view exists and may be written, the helper's entry is added there as well,
// with NoExplorer = 1, as the option would. Unregistering removes what names this DLL's file: its
// classes where their server is this file, and the list entry unless the machine's class names
// another installation's file. Nothing else is touched: only the helper's own keys and values.
#include <windows.h>

#include <string>

namespace dav::hook {

// view: KEY_WOW64_64KEY for the 64-bit DLL, KEY_WOW64_32KEY for the 32-bit one.
HRESULT RegisterHook(const std::wstring& dllPath, REGSAM view);
// `dllPath`: the file whose registration goes (this DLL's own path in DllUnregisterServer).
HRESULT UnregisterHook(const std::wstring& dllPath, REGSAM view);
// The same for this module's own file.
HRESULT UnregisterHook(REGSAM view);

// The registry view of this build: the 32-bit DLL registers in the 32-bit view.
constexpr REGSAM OwnRegistryView() {
#ifdef _WIN64
  return KEY_WOW64_64KEY;
#else
  return KEY_WOW64_32KEY;
#endif
}

}  // namespace dav::hook
