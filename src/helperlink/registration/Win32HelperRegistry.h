#pragma once
// The helper registration's registry work on the real registry, in either registry view. Changes
// go through a fresh cRegistry per task; reads open their keys with read rights only, so that a
// user without administrator rights still sees the machine's helpers. The helper's class is
// written by the code the helper's own registration uses.
#include "helperlink/registration/RegistryKeys.h"
#include "platform/Prompts.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

class Win32HelperRegistry final : public RegistryKeys {
 public:
  Win32HelperRegistry(Prompts& prompts, ErrorReporter& errors) : prompts_(prompts), errors_(errors) {}

  std::optional<std::wstring> TextValue(std::wstring_view keyPath, std::wstring_view name,
                                        RegistryView view) const override;
  std::optional<std::uint32_t> NumberValue(std::wstring_view keyPath, std::wstring_view name,
                                           RegistryView view) const override;
  std::optional<std::vector<std::wstring>> SubkeyNames(std::wstring_view keyPath, RegistryView view) const override;
  bool OpenKey(std::wstring_view keyPath, bool create, RegistryView view) override;
  bool SetNumberValue(std::wstring_view keyPath, std::wstring_view name, std::uint32_t value,
                      RegistryView view) override;
  bool DeleteSubkey(std::wstring_view keyPath, std::wstring_view name, RegistryView view) override;
  bool CanWrite(std::wstring_view keyPath, RegistryView view) const override;
  bool RegisterHelperClass(const std::wstring& dllPath, RegistryView view) override;

 private:
  Prompts& prompts_;
  ErrorReporter& errors_;
};

}  // namespace dav
