#include "helperlink/registration/Win32HelperRegistry.h"

#include <windows.h>

#include "support/registry/RegistryPath.h"
#include "support/registry/cRegistry.h"

namespace dav {

namespace {

// A key opened with the given rights, closed with the object.
class OpenedKey {
 public:
  OpenedKey(std::wstring_view fullPath, REGSAM access) {
    const std::uint32_t root = RootKeyValueOfPath(fullPath);
    if (root == 0) return;
    const std::wstring subkey = SubkeyPathOfPath(fullPath);
    HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
    if (RegOpenKeyExW(rootKey, subkey.c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenedKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::wstring> Win32HelperRegistry::DefaultValue(std::wstring_view keyPath) const {
  const OpenedKey key(keyPath, KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(bytes / sizeof(wchar_t));
  const auto end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

std::optional<std::vector<std::wstring>> Win32HelperRegistry::SubkeyNames(std::wstring_view keyPath) const {
  const OpenedKey key(keyPath, KEY_ENUMERATE_SUB_KEYS);
  if (!key) return std::nullopt;
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256] = {};
    DWORD length = 256;
    if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

bool Win32HelperRegistry::OpenKey(std::wstring_view keyPath, bool create) {
  if (RootKeyValueOfPath(keyPath) == 0) return false;
  cRegistry registry(prompts_, errors_);
  const bool open = registry.OpenRegistryString(keyPath, create) == cRegistry::kTrue;
  registry.CloseRegistry();
  return open;
}

bool Win32HelperRegistry::DeleteSubkey(std::wstring_view keyPath, std::wstring_view name) {
  if (RootKeyValueOfPath(keyPath) == 0 || name.empty()) return false;
  cRegistry registry(prompts_, errors_);
  if (registry.OpenRegistryString(keyPath, false) != cRegistry::kTrue) return false;
  const bool deleted = registry.DeleteDirectory(name);
  registry.CloseRegistry();
  return deleted;
}

bool Win32HelperRegistry::CanWrite(std::wstring_view keyPath) const {
  std::wstring path(keyPath);
  for (;;) {
    if (RootKeyValueOfPath(path) == 0) return false;
    // Whether the key exists at all, then whether this user may add keys below it.
    if (OpenedKey(path, KEY_QUERY_VALUE)) return static_cast<bool>(OpenedKey(path, KEY_CREATE_SUB_KEY));
    const auto split = SplitAtLastBackslash(path);
    if (!split) return false;
    path = split->before;
  }
}

}  // namespace dav
