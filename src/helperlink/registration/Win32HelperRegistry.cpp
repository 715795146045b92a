#include "helperlink/registration/Win32HelperRegistry.h"

#include <windows.h>

#include "support/registry/HelperClassRegistration.h"
#include "support/registry/RegistryPath.h"
#include "support/registry/cRegistry.h"

namespace dav {

namespace {

REGSAM ViewFlag(RegistryView view) { return view == RegistryView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

// A key opened with the given rights in one view, closed with the object.
class OpenedKey {
 public:
  OpenedKey(std::wstring_view fullPath, REGSAM access, RegistryView view) {
    const std::uint32_t root = RootKeyValueOfPath(fullPath);
    if (root == 0) return;
    const std::wstring subkey = SubkeyPathOfPath(fullPath);
    HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
    if (RegOpenKeyExW(rootKey, subkey.c_str(), 0, access | ViewFlag(view), &key_) != ERROR_SUCCESS) key_ = nullptr;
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

std::optional<std::wstring> Win32HelperRegistry::TextValue(std::wstring_view keyPath, std::wstring_view name,
                                                           RegistryView view) const {
  const OpenedKey key(keyPath, KEY_QUERY_VALUE, view);
  if (!key) return std::nullopt;
  const std::wstring valueName(name);
  const wchar_t* const namePointer = valueName.empty() ? nullptr : valueName.c_str();
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), namePointer, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), namePointer, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(bytes / sizeof(wchar_t));
  const auto end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

std::optional<std::uint32_t> Win32HelperRegistry::NumberValue(std::wstring_view keyPath, std::wstring_view name,
                                                              RegistryView view) const {
  const OpenedKey key(keyPath, KEY_QUERY_VALUE, view);
  if (!key) return std::nullopt;
  const std::wstring valueName(name);
  DWORD type = 0;
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegQueryValueExW(key.get(), valueName.empty() ? nullptr : valueName.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof number) {
    return std::nullopt;
  }
  return number;
}

std::optional<std::vector<std::wstring>> Win32HelperRegistry::SubkeyNames(std::wstring_view keyPath,
                                                                          RegistryView view) const {
  const OpenedKey key(keyPath, KEY_ENUMERATE_SUB_KEYS, view);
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

bool Win32HelperRegistry::OpenKey(std::wstring_view keyPath, bool create, RegistryView view) {
  if (RootKeyValueOfPath(keyPath) == 0) return false;
  cRegistry registry(prompts_, errors_, ViewFlag(view));
  const bool open = registry.OpenRegistryString(keyPath, create) == cRegistry::kTrue;
  registry.CloseRegistry();
  return open;
}

bool Win32HelperRegistry::SetNumberValue(std::wstring_view keyPath, std::wstring_view name, std::uint32_t value,
                                         RegistryView view) {
  if (RootKeyValueOfPath(keyPath) == 0) return false;
  cRegistry registry(prompts_, errors_, ViewFlag(view));
  if (registry.OpenRegistryString(keyPath, false) != cRegistry::kTrue) return false;
  const bool written = registry.CreateValue(name, Variant::FromInteger(value), REG_DWORD);
  registry.CloseRegistry();
  return written;
}

bool Win32HelperRegistry::DeleteSubkey(std::wstring_view keyPath, std::wstring_view name, RegistryView view) {
  if (RootKeyValueOfPath(keyPath) == 0 || name.empty()) return false;
  cRegistry registry(prompts_, errors_, ViewFlag(view));
  if (registry.OpenRegistryString(keyPath, false) != cRegistry::kTrue) return false;
  const bool deleted = registry.DeleteDirectory(name);
  registry.CloseRegistry();
  return deleted;
}

bool Win32HelperRegistry::CanWrite(std::wstring_view keyPath, RegistryView view) const {
  std::wstring path(keyPath);
  for (;;) {
    if (RootKeyValueOfPath(path) == 0) return false;
    // Whether the key exists at all, then whether this user may add keys below it.
    if (OpenedKey(path, KEY_QUERY_VALUE, view)) return static_cast<bool>(OpenedKey(path, KEY_CREATE_SUB_KEY, view));
    const auto split = SplitAtLastBackslash(path);
    if (!split) return false;
    path = split->before;
  }
}

bool Win32HelperRegistry::RegisterHelperClass(const std::wstring& dllPath, RegistryView view) {
  return ::dav::RegisterHelperClass(dllPath, ViewFlag(view)).has_value();
}

}  // namespace dav
