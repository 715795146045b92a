#pragma once
// A stored whole number that must lie in a range (a check box's state, a list's position): when the
// stored text is no number or lies outside the range, the key's default counts instead, so that a
// tampered or stale value never stops the window that reads it.
#include <cstdint>

#include "settings/AppSettings.h"
#include "settings/SettingKeys.h"

namespace dav {

// The stored value of `key` when it is a whole number from `lowest` to `highest`; otherwise the
// key's default, or `fallback` when the key has none (or its default lies outside the range too).
std::int32_t StoredWholeInRange(const AppSettings& settings, const SettingKey& key, std::int32_t lowest,
                                std::int32_t highest, std::int32_t fallback);

}  // namespace dav
