#pragma once
// An in-memory registry of keys with text and number values in two registry views, for the
// helper registration's tests. Paths compare without regard to letter case; subkeys enumerate in
// the order they were created. Keys below a read-only path cannot be created, deleted or written,
// as for a user without administrator rights. The helper classes that RegisterHelperClass writes
// are recorded, and written below HKEY_CURRENT_USER\Software\Classes of their view.
#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "helperlink/registration/RegistryKeys.h"
#include "support/registry/HelperClassKeys.h"

namespace dav::testing {

class MemoryRegistryKeys final : public RegistryKeys {
 public:
  // Creates the key and its parents in `view`; sets the default value when given.
  void Add(const std::wstring& path, std::optional<std::wstring> defaultValue = std::nullopt,
           RegistryView view = RegistryView::Bits64) {
    CreatePath(path, view);
    if (defaultValue) Find(path, view)->values[L""] = *defaultValue;
  }
  void SetText(const std::wstring& path, const std::wstring& name, const std::wstring& value,
               RegistryView view = RegistryView::Bits64) {
    CreatePath(path, view);
    Find(path, view)->values[Lower(name)] = value;
  }
  void SetNumber(const std::wstring& path, const std::wstring& name, std::uint32_t value,
                 RegistryView view = RegistryView::Bits64) {
    CreatePath(path, view);
    Find(path, view)->values[Lower(name)] = value;
  }
  bool Exists(const std::wstring& path, RegistryView view = RegistryView::Bits64) const {
    return Find(path, view) != nullptr;
  }
  void MakeReadOnly(const std::wstring& path) { readOnly_.push_back(Lower(path)); }

  std::optional<std::wstring> TextValue(std::wstring_view keyPath, std::wstring_view name,
                                        RegistryView view) const override {
    const auto* value = Value(keyPath, name, view);
    if (!value || !std::holds_alternative<std::wstring>(*value)) return std::nullopt;
    return std::get<std::wstring>(*value);
  }
  std::optional<std::uint32_t> NumberValue(std::wstring_view keyPath, std::wstring_view name,
                                           RegistryView view) const override {
    const auto* value = Value(keyPath, name, view);
    if (!value || !std::holds_alternative<std::uint32_t>(*value)) return std::nullopt;
    return std::get<std::uint32_t>(*value);
  }
  std::optional<std::vector<std::wstring>> SubkeyNames(std::wstring_view keyPath, RegistryView view) const override {
    if (!Find(std::wstring(keyPath), view)) return std::nullopt;
    const std::wstring prefix = Lower(std::wstring(keyPath)) + L"\\";
    std::vector<std::wstring> names;
    for (const auto& key : keys_) {
      const std::wstring lower = Lower(key.path);
      if (key.view == view && lower.compare(0, prefix.size(), prefix) == 0 &&
          lower.find(L'\\', prefix.size()) == std::wstring::npos) {
        names.push_back(key.path.substr(prefix.size()));
      }
    }
    return names;
  }
  bool OpenKey(std::wstring_view keyPath, bool create, RegistryView view) override {
    const std::wstring path(keyPath);
    if (ReadOnly(path)) return false;
    if (!Find(path, view) && create) CreatePath(path, view);
    return Find(path, view) != nullptr;
  }
  bool SetNumberValue(std::wstring_view keyPath, std::wstring_view name, std::uint32_t value,
                      RegistryView view) override {
    const std::wstring path(keyPath);
    Key* key = Find(path, view);
    if (ReadOnly(path) || !key) return false;
    key->values[Lower(std::wstring(name))] = value;
    return true;
  }
  bool DeleteSubkey(std::wstring_view keyPath, std::wstring_view name, RegistryView view) override {
    const std::wstring parent(keyPath);
    const std::wstring path = parent + L"\\" + std::wstring(name);
    if (ReadOnly(parent) || !Find(parent, view) || !Find(path, view)) return false;
    if (SubkeyNames(path, view)->size() > 0) return false;
    const auto gone = [&](const Key& key) { return key.view == view && Lower(key.path) == Lower(path); };
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), gone), keys_.end());
    return true;
  }
  bool CanWrite(std::wstring_view keyPath, RegistryView) const override { return !ReadOnly(std::wstring(keyPath)); }
  bool RegisterHelperClass(const std::wstring& dllPath, RegistryView view) override {
    registeredClasses.emplace_back(dllPath, view);
    if (!registerSucceeds) return false;
    for (const auto& entry : HelperClassEntries(dllPath)) {
      SetText(L"HKEY_CURRENT_USER\\Software\\Classes\\" + entry.key, entry.name, entry.value, view);
    }
    return true;
  }

  bool registerSucceeds = true;
  std::vector<std::pair<std::wstring, RegistryView>> registeredClasses;

 private:
  using Data = std::variant<std::wstring, std::uint32_t>;
  struct Key {
    std::wstring path;
    RegistryView view;
    std::map<std::wstring, Data> values;  // by lower-case name; "" is the default value
  };

  static std::wstring Lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  }
  const Key* Find(const std::wstring& path, RegistryView view) const {
    const std::wstring lower = Lower(path);
    for (const auto& key : keys_) {
      if (key.view == view && Lower(key.path) == lower) return &key;
    }
    return nullptr;
  }
  Key* Find(const std::wstring& path, RegistryView view) {
    return const_cast<Key*>(static_cast<const MemoryRegistryKeys*>(this)->Find(path, view));
  }
  const Data* Value(std::wstring_view keyPath, std::wstring_view name, RegistryView view) const {
    const Key* key = Find(std::wstring(keyPath), view);
    if (!key) return nullptr;
    const auto it = key->values.find(Lower(std::wstring(name)));
    return it == key->values.end() ? nullptr : &it->second;
  }
  bool ReadOnly(const std::wstring& path) const {
    const std::wstring lower = Lower(path);
    return std::any_of(readOnly_.begin(), readOnly_.end(), [&](const std::wstring& prefix) {
      return lower == prefix || lower.compare(0, prefix.size() + 1, prefix + L"\\") == 0;
    });
  }
  void CreatePath(const std::wstring& path, RegistryView view) {
    for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
      const std::wstring part = path.substr(0, end);
      if (!Find(part, view)) keys_.push_back({part, view, {}});
      if (end == std::wstring::npos) break;
    }
  }

  std::vector<Key> keys_;
  std::vector<std::wstring> readOnly_;
};

}  // namespace dav::testing
