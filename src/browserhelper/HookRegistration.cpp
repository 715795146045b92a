#include "browserhelper/HookRegistration.h"

#include <olectl.h>

#include "browserhelper/HookClass.h"
#include "platform/win32/Win32MachineWidePlace.h"
#include "settings/RegistrySettingsStore.h"

namespace dav::hook {

namespace {

constexpr wchar_t kClasses[] = L"Software\\Classes\\";

bool WriteText(HKEY root, REGSAM view, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | view, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Deletes `path` with everything below it; an absent key is no error.
void DeleteTree(HKEY root, REGSAM view, const std::wstring& path) {
  const auto cut = path.find_last_of(L'\\');
  HKEY parent = nullptr;
  if (RegOpenKeyExW(root, path.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS | view, &parent) != ERROR_SUCCESS) return;
  const std::wstring child = path.substr(cut + 1);
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, child.c_str(), 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(parent, child.c_str(), view, 0);
  }
  RegCloseKey(parent);
}

// Whether the machine-wide classes may be written by this user.
bool MachineWritable(REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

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

std::wstring HelperListEntry() { return std::wstring(kHelperListKey) + L"\\" + kHookClsid; }

}  // namespace

bool WriteHookClass(HKEY root, REGSAM view, const std::wstring& dllPath) {
  for (const ClassEntry& entry : HookClassEntries(dllPath)) {
    if (!WriteText(root, view, kClasses + entry.key, entry.name, entry.value)) {
      RemoveHookClass(root, view);
      return false;
    }
  }
  return true;
}

void RemoveHookClass(HKEY root, REGSAM view) {
  for (const std::wstring& key : HookOwnKeys()) DeleteTree(root, view, kClasses + key);
}

HRESULT RegisterHook(const std::wstring& dllPath, REGSAM view) {
  // For every user only from a folder that only administrators can change: from anywhere else any
  // process of this user could replace the DLL that every other user's browser would then load.
  const HKEY root = LiesInsideProgramFiles(dllPath) && MachineWritable(view) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  if (!WriteHookClass(root, view, dllPath)) return SELFREG_E_CLASS;
  if (HelperOptionOn()) {
    // As the option does: into the machine's helper list where this user may write it, and only
    // into a list that exists, so that unregistering leaves the machine as it was. For a class
    // registered for this user alone the entry names a class that no other user has.
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHelperListKey, 0, KEY_CREATE_SUB_KEY | view, &list) == ERROR_SUCCESS) {
      HKEY key = nullptr;
      if (RegCreateKeyExW(list, kHookClsid, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | view, nullptr, &key,
                          nullptr) == ERROR_SUCCESS) {
        RegCloseKey(key);
      }
      RegCloseKey(list);
    }
  }
  return S_OK;
}

HRESULT UnregisterHook(REGSAM view) {
  RemoveHookClass(HKEY_CURRENT_USER, view);
  RemoveHookClass(HKEY_LOCAL_MACHINE, view);
  DeleteTree(HKEY_LOCAL_MACHINE, view, HelperListEntry());
  return S_OK;
}

}  // namespace dav::hook
