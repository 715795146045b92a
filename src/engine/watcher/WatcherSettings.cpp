#include "engine/watcher/WatcherSettings.h"

#include <string>

#include "settings/AppSettings.h"
#include "settings/ValueConversion.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {
std::wstring DefaultText(const SettingKey& key) {
  return key.defaultValue ? std::wstring(*key.defaultValue) : std::wstring(L"0");
}
}  // namespace

std::int32_t ReadCheckStateOrDefault(SettingsStore& store, const SettingKey& key) {
  try {
    return AppSettings(store).CheckState(key);
  } catch (const RuntimeError&) {
    return ToWholeNumber(DefaultText(key));
  }
}

bool ReadTruthOrDefault(SettingsStore& store, const SettingKey& key) {
  try {
    return AppSettings(store).Truth(key);
  } catch (const RuntimeError&) {
    return ToTruth(DefaultText(key));
  }
}

}  // namespace dav
