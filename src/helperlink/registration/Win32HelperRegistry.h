#pragma once
// The helper registration's registry work on the real registry. Changes go through a fresh
// cRegistry per task; reads open their keys with read rights only, so that a user without
// administrator rights still sees the machine's helpers.
#include "helperlink/registration/RegistryKeys.h"
#include "platform/Prompts.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

class Win32HelperRegistry final : public RegistryKeys {
 public:
  Win32HelperRegistry(Prompts& prompts, ErrorReporter& errors) : prompts_(prompts), errors_(errors) {}

  std::optional<std::wstring> DefaultValue(std::wstring_view keyPath) const override;
  std::optional<std::vector<std::wstring>> SubkeyNames(std::wstring_view keyPath) const override;
  bool OpenKey(std::wstring_view keyPath, bool create) override;
  bool DeleteSubkey(std::wstring_view keyPath, std::wstring_view name) override;
  bool CanWrite(std::wstring_view keyPath) const override;

 private:
  Prompts& prompts_;
  ErrorReporter& errors_;
};

}  // namespace dav
