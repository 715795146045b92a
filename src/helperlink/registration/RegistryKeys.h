#pragma once
// The few registry operations that the browser helper's registration and the diagnostics dialog
// need, on keys named by their full path text ("HKEY_CLASSES_ROOT\CLSID\{...}"). Each call opens
// the key, does its work and closes it again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dav {

class RegistryKeys {
 public:
  virtual ~RegistryKeys() = default;
  // The key's default value as text; nothing when the key or the value is missing.
  virtual std::optional<std::wstring> DefaultValue(std::wstring_view keyPath) const = 0;
  // The names of the key's direct subkeys in enumeration order; nothing when it cannot be opened.
  virtual std::optional<std::vector<std::wstring>> SubkeyNames(std::wstring_view keyPath) const = 0;
  // Opens the key for writing, creating it and its missing parents when `create`; true when it
  // was open.
  virtual bool OpenKey(std::wstring_view keyPath, bool create) = 0;
  // Opens the key for writing (without creating it) and deletes its subkey `name`; true when the
  // subkey is gone.
  virtual bool DeleteSubkey(std::wstring_view keyPath, std::wstring_view name) = 0;
  // True when the current user may add and remove subkeys of the key (or, while it does not
  // exist, create it below its nearest existing parent).
  virtual bool CanWrite(std::wstring_view keyPath) const = 0;
};

}  // namespace dav
