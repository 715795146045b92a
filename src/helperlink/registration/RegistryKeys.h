#pragma once
// The few registry operations that the browser helper's registration and the diagnostics dialog
// need, on keys named by their full path text ("HKEY_CLASSES_ROOT\CLSID\{...}") in one of the two
// registry views. Each call opens the key, does its work and closes it again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dav {

// 64-bit Windows keeps a second copy of much of HKEY_LOCAL_MACHINE\SOFTWARE, and of the class
// registrations, for 32-bit programs: Internet Explorer's 64-bit tab processes read the 64-bit
// view, its 32-bit ones (the default on 64-bit Windows) the 32-bit view.
enum class RegistryView { Bits64, Bits32 };
inline constexpr RegistryView kBothRegistryViews[] = {RegistryView::Bits64, RegistryView::Bits32};

class RegistryKeys {
 public:
  virtual ~RegistryKeys() = default;
  // The key's text value `name` (empty: the default value); nothing when the key or the value is
  // missing or not text.
  virtual std::optional<std::wstring> TextValue(std::wstring_view keyPath, std::wstring_view name,
                                                RegistryView view) const = 0;
  // The key's REG_DWORD value `name`; nothing when the key or the value is missing or not a number.
  virtual std::optional<std::uint32_t> NumberValue(std::wstring_view keyPath, std::wstring_view name,
                                                   RegistryView view) const = 0;
  // The names of the key's direct subkeys in enumeration order; nothing when it cannot be opened.
  virtual std::optional<std::vector<std::wstring>> SubkeyNames(std::wstring_view keyPath, RegistryView view) const = 0;
  // Opens the key for writing, creating it and its missing parents when `create`; true when it
  // was open.
  virtual bool OpenKey(std::wstring_view keyPath, bool create, RegistryView view) = 0;
  // Writes the REG_DWORD value `name` of an existing key; true when written.
  virtual bool SetNumberValue(std::wstring_view keyPath, std::wstring_view name, std::uint32_t value,
                              RegistryView view) = 0;
  // Opens the key for writing (without creating it) and deletes its subkey `name`; true when the
  // subkey is gone.
  virtual bool DeleteSubkey(std::wstring_view keyPath, std::wstring_view name, RegistryView view) = 0;
  // True when the current user may add and remove subkeys of the key (or, while it does not
  // exist, create it below its nearest existing parent).
  virtual bool CanWrite(std::wstring_view keyPath, RegistryView view) const = 0;
  // Registers the browser helper's class for the DLL `dllPath` in `view`, as the helper's own
  // registration does (support/registry/HelperClassRegistration.h: machine-wide from Program Files
  // where the user may, otherwise for the user alone); true when written.
  virtual bool RegisterHelperClass(const std::wstring& dllPath, RegistryView view) = 0;

  // The key's default value as text.
  std::optional<std::wstring> DefaultValue(std::wstring_view keyPath, RegistryView view) const {
    return TextValue(keyPath, {}, view);
  }
};

}  // namespace dav
