#include "browserhelper/HookRegistration.h"

#include <olectl.h>

#include "platform/win32/ModuleFileName.h"
#include "settings/RegistrySettingsStore.h"
#include "support/registry/HelperClassKeys.h"
#include "support/registry/HelperClassRegistration.h"

namespace dav::hook {

namespace {

// The option "Block IE 5 and higher" ("chkInternetExplorer", on when never stored).
bool HelperOptionOn() {
  try {
    RegistrySettingsStore settings;
    const auto value = settings.Read(L"chkInternetExplorer");
    return !value || *value == L"1";
  } catch (...) {
    return true;
  }
}

// The helper's entry in the machine's helper list of `view`, with NoExplorer = 1; only into a list
// that exists, so that unregistering leaves the machine as it was.
void AddListEntry(REGSAM view) {
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHelperListSubkey, 0, KEY_CREATE_SUB_KEY | view, &list) != ERROR_SUCCESS) {
    return;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(list, kHelperClsid, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | view, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    const DWORD one = 1;
    RegSetValueExW(key, kNoExplorerValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
  }
  RegCloseKey(list);
}

void RemoveListEntry(REGSAM view) {
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHelperListSubkey, 0, KEY_READ | view, &list) !=
      ERROR_SUCCESS) {
    return;
  }
  RegDeleteKeyExW(list, kHelperClsid, view, 0);
  RegCloseKey(list);
}

// This module's own file.
std::wstring OwnModulePath() {
  const HMODULE module = ModuleAt(reinterpret_cast<const void*>(&OwnModulePath));
  return module ? ModuleFileName(module) : std::wstring();
}

}  // namespace

HRESULT RegisterHook(const std::wstring& dllPath, REGSAM view) {
  if (!RegisterHelperClass(dllPath, view)) return SELFREG_E_CLASS;
  // As the option does: into the machine's helper list where this user may write it. For a class
  // registered for this user alone the entry names a class that no other user has.
  if (HelperOptionOn()) AddListEntry(view);
  return S_OK;
}

HRESULT UnregisterHook(const std::wstring& dllPath, REGSAM view) {
  const HelperRemoval removal =
      WhatToRemove(HelperClassServer(HKEY_LOCAL_MACHINE, view), HelperClassServer(HKEY_CURRENT_USER, view), dllPath);
  if (removal.userClass) RemoveHelperClass(HKEY_CURRENT_USER, view);
  if (removal.machineClass) RemoveHelperClass(HKEY_LOCAL_MACHINE, view);
  if (removal.listEntry) RemoveListEntry(view);
  return S_OK;
}

HRESULT UnregisterHook(REGSAM view) {
  const std::wstring path = OwnModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  return UnregisterHook(path, view);
}

}  // namespace dav::hook
