/*
 * Reads and writes settings through a SettingsStore. The free functions pass text straight to the
 * store, and AppSettings adds each key's table default and a conversion on top. Every typed reader
 * goes through Text, so a missing value yields the default. A present value is converted as stored
 * and raises RuntimeError when it is not a number.
 */
#include "settings/AppSettings.h"

#include "platform/Text.h"
#include "settings/ValueConversion.h"

namespace dav {

std::wstring GetAppSetting(const SettingsStore& store, std::wstring_view key,
                           std::wstring_view defaultText) {
  auto value = store.Read(key);
  // A stored empty string is returned as it is; only an absent value takes the default.
  return value ? std::move(*value) : std::wstring(defaultText);
}

void SaveAppSetting(SettingsStore& store, std::wstring_view key, std::wstring_view value) {
  store.Write(key, value);
}

void SaveAppSetting(SettingsStore& store, std::wstring_view key, bool value) {
  store.Write(key, value ? L"True" : L"False");
}

void SaveAppSetting(SettingsStore& store, std::wstring_view key, std::int64_t value) {
  store.Write(key, DecimalText(value));
}

std::wstring AppSettings::Default(const SettingKey& key) const {
  if (!key.defaultValue) return {};
  // For sSoundPath with dataFolder_ "C:\DATA\" this gives "C:\DATA\Pop.Wav". Before SetDataFolder
  // it is the bare file name, and because the default is rebuilt on every read, a folder set later
  // takes effect at once.
  if (key.defaultInDataFolder) return dataFolder_ + std::wstring(*key.defaultValue);
  return std::wstring(*key.defaultValue);
}

std::wstring AppSettings::Text(const SettingKey& key) const {
  return GetAppSetting(store_, key.name, Default(key));
}

std::int32_t AppSettings::Whole(const SettingKey& key) const { return ToWholeNumber(Text(key)); }

double AppSettings::Number(const SettingKey& key) const { return ToNumber(Text(key)); }

bool AppSettings::Truth(const SettingKey& key) const { return ToTruth(Text(key)); }

bool AppSettings::IsStored(const SettingKey& key) const { return store_.Read(key.name).has_value(); }

void AppSettings::Save(const SettingKey& key, std::wstring_view text) {
  SaveAppSetting(store_, key.name, text);
}

void AppSettings::Save(const SettingKey& key, bool value) { SaveAppSetting(store_, key.name, value); }

void AppSettings::Save(const SettingKey& key, std::int64_t value) {
  SaveAppSetting(store_, key.name, value);
}

}  // namespace dav
