#pragma once
// The settings in the current user's registry, where the Basic runtime keeps application settings:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>, REG_SZ values.
#include <string>

#include "platform/SettingsStore.h"

namespace dav {

class RegistrySettingsStore final : public SettingsStore {
 public:
  // subkey: the path below HKEY_CURRENT_USER; tests point it at a scratch key.
  explicit RegistrySettingsStore(std::wstring subkey);
  RegistrySettingsStore();

  std::optional<std::wstring> Read(std::wstring_view key) const override;
  void Write(std::wstring_view key, std::wstring_view value) override;

 private:
  std::wstring subkey_;
};

}  // namespace dav
