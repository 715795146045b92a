#pragma once
// An in-memory registry of keys with default values, for the helper registration's tests. Paths
// compare without regard to letter case; subkeys enumerate in the order they were created. Keys
// below a read-only path cannot be created or deleted, as for a user without administrator rights.
#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "helperlink/registration/RegistryKeys.h"

namespace dav::testing {

class MemoryRegistryKeys final : public RegistryKeys {
 public:
  // Creates the key and its parents; sets the default value when given.
  void Add(const std::wstring& path, std::optional<std::wstring> defaultValue = std::nullopt) {
    CreatePath(path);
    if (defaultValue) Find(path)->defaultValue = defaultValue;
  }
  bool Exists(const std::wstring& path) const { return Find(path) != nullptr; }
  void MakeReadOnly(const std::wstring& path) { readOnly_.push_back(Lower(path)); }

  std::optional<std::wstring> DefaultValue(std::wstring_view keyPath) const override {
    const Key* key = Find(std::wstring(keyPath));
    return key ? key->defaultValue : std::nullopt;
  }
  std::optional<std::vector<std::wstring>> SubkeyNames(std::wstring_view keyPath) const override {
    if (!Find(std::wstring(keyPath))) return std::nullopt;
    const std::wstring prefix = Lower(std::wstring(keyPath)) + L"\\";
    std::vector<std::wstring> names;
    for (const auto& key : keys_) {
      const std::wstring lower = Lower(key.path);
      if (lower.compare(0, prefix.size(), prefix) == 0 && lower.find(L'\\', prefix.size()) == std::wstring::npos) {
        names.push_back(key.path.substr(prefix.size()));
      }
    }
    return names;
  }
  bool OpenKey(std::wstring_view keyPath, bool create) override {
    const std::wstring path(keyPath);
    if (ReadOnly(path)) return false;
    if (!Find(path) && create) CreatePath(path);
    return Find(path) != nullptr;
  }
  bool DeleteSubkey(std::wstring_view keyPath, std::wstring_view name) override {
    const std::wstring parent(keyPath);
    const std::wstring path = parent + L"\\" + std::wstring(name);
    if (ReadOnly(parent) || !Find(parent) || !Find(path)) return false;
    if (SubkeyNames(path)->size() > 0) return false;
    const auto gone = [&](const Key& key) { return Lower(key.path) == Lower(path); };
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), gone), keys_.end());
    return true;
  }
  bool CanWrite(std::wstring_view keyPath) const override { return !ReadOnly(std::wstring(keyPath)); }

 private:
  struct Key {
    std::wstring path;
    std::optional<std::wstring> defaultValue;
  };

  static std::wstring Lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  }
  const Key* Find(const std::wstring& path) const {
    const std::wstring lower = Lower(path);
    for (const auto& key : keys_) {
      if (Lower(key.path) == lower) return &key;
    }
    return nullptr;
  }
  Key* Find(const std::wstring& path) {
    return const_cast<Key*>(static_cast<const MemoryRegistryKeys*>(this)->Find(path));
  }
  bool ReadOnly(const std::wstring& path) const {
    const std::wstring lower = Lower(path);
    return std::any_of(readOnly_.begin(), readOnly_.end(), [&](const std::wstring& prefix) {
      return lower == prefix || lower.compare(0, prefix.size() + 1, prefix + L"\\") == 0;
    });
  }
  void CreatePath(const std::wstring& path) {
    for (std::size_t end = path.find(L'\\'); ; end = path.find(L'\\', end + 1)) {
      const std::wstring part = path.substr(0, end);
      if (!Find(part)) keys_.push_back({part, std::nullopt});
      if (end == std::wstring::npos) break;
    }
  }

  std::vector<Key> keys_;
  std::vector<std::wstring> readOnly_;
};

}  // namespace dav::testing
