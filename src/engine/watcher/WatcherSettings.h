#pragma once
// The watcher's settings, read when needed. A missing value takes the table's default, and so does
// a value that is no longer a number or truth text: the watcher reports no errors.
#include <cstdint>

#include "platform/SettingsStore.h"
#include "settings/SettingKeys.h"

namespace dav {

// A check box's state (0, 1 or 2).
std::int32_t ReadCheckStateOrDefault(SettingsStore& store, const SettingKey& key);
// A check box's state as a truth value: any non-zero state is true.
bool ReadTruthOrDefault(SettingsStore& store, const SettingKey& key);

}  // namespace dav
