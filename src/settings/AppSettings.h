#pragma once
// Reading and writing the program's settings through a SettingsStore.
//
// GetAppSetting / SaveAppSetting are the two plain wrappers: text in, text out. AppSettings adds
// the table's defaults and the readers' conversions; a reader raises RuntimeError (Type mismatch)
// when the stored text has been tampered with, for the calling routine's error trap to report.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SettingsStore.h"
#include "settings/SettingKeys.h"

namespace dav {

// The value stored under `key`, or `defaultText` when there is none. Nothing is created.
std::wstring GetAppSetting(const SettingsStore& store, std::wstring_view key,
                           std::wstring_view defaultText);
// Stores the text; the section is created by the first write.
void SaveAppSetting(SettingsStore& store, std::wstring_view key, std::wstring_view value);
// A literal is text, not a truth value (without this overload it would convert to bool).
inline void SaveAppSetting(SettingsStore& store, std::wstring_view key, const wchar_t* value) {
  SaveAppSetting(store, key, std::wstring_view(value));
}
// A truth value is stored as "True" or "False".
void SaveAppSetting(SettingsStore& store, std::wstring_view key, bool value);
void SaveAppSetting(SettingsStore& store, std::wstring_view key, std::int64_t value);

class AppSettings {
 public:
  // dataFolder: the short data folder path with its trailing backslash, for defaults that name a
  // file there ("sSoundPath").
  explicit AppSettings(SettingsStore& store, std::wstring dataFolder = {})
      : store_(store), dataFolder_(std::move(dataFolder)) {}

  // The stored text, else the table's default (empty when the table has none).
  std::wstring Text(const SettingKey& key) const;
  std::int32_t CheckState(const SettingKey& key) const { return Whole(key); }
  std::int32_t ListPosition(const SettingKey& key) const { return Whole(key); }
  std::int32_t Whole(const SettingKey& key) const;
  double Number(const SettingKey& key) const;
  bool Truth(const SettingKey& key) const;
  bool IsStored(const SettingKey& key) const;

  void Save(const SettingKey& key, std::wstring_view text);
  void Save(const SettingKey& key, const wchar_t* text) { Save(key, std::wstring_view(text)); }
  void Save(const SettingKey& key, bool value);
  void Save(const SettingKey& key, std::int64_t value);
  void Save(const SettingKey& key, int value) { Save(key, static_cast<std::int64_t>(value)); }

  SettingsStore& Store() { return store_; }
  // Start-up learns the data folder after the settings are first used.
  void SetDataFolder(std::wstring dataFolder) { dataFolder_ = std::move(dataFolder); }

 private:
  std::wstring Default(const SettingKey& key) const;

  SettingsStore& store_;
  std::wstring dataFolder_;
};

}  // namespace dav
