/*
 * Keeps settings as string values under one HKEY_CURRENT_USER subkey and opens and closes that key
 * on each Read and Write. Read reports anything it cannot get as no value. Write creates the
 * subkey on demand and throws when the registry refuses.
 */
#include "settings/RegistrySettingsStore.h"

#include <windows.h>

#include "settings/SettingKeys.h"

namespace dav {

RegistrySettingsStore::RegistrySettingsStore(std::wstring subkey) : subkey_(std::move(subkey)) {}

RegistrySettingsStore::RegistrySettingsStore()
    : RegistrySettingsStore(std::wstring(setting::kRegistryPath)) {}

std::optional<std::wstring> RegistrySettingsStore::Read(std::wstring_view key) const {
  HKEY hkey = nullptr;
  // A missing subkey means nothing was ever written, so this is no value rather than an error.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey_.c_str(), 0, KEY_QUERY_VALUE, &hkey) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring name(key);
  std::optional<std::wstring> result;
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(hkey, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // One wchar_t beyond the reported size, so a value stored without its terminating null still
    // fits.
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(hkey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      data.resize(size / sizeof(wchar_t));
      while (!data.empty() && data.back() == L'\0') data.pop_back();
      result = std::move(data);
    }
  }
  RegCloseKey(hkey);
  return result;
}

void RegistrySettingsStore::Write(std::wstring_view key, std::wstring_view value) {
  HKEY hkey = nullptr;
  LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, subkey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_SET_VALUE, nullptr, &hkey, nullptr);
  if (status == ERROR_SUCCESS) {
    const std::wstring name(key);
    const std::wstring data(value);
    status = RegSetValueExW(hkey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hkey);
  }
  if (status != ERROR_SUCCESS) {
    // Set after RegCloseKey so the close cannot overwrite the code that the caller's error trap
    // reads through GetLastError.
    SetLastError(static_cast<DWORD>(status));
    throw SettingsWriteError();
  }
}

}  // namespace dav
