/*
 * Reads a bounded whole number, falling back first to the key's own default and then to the
 * caller's fallback.
 */
#include "settings/StoredChoice.h"

#include "platform/errors/RuntimeError.h"
#include "settings/ValueConversion.h"

namespace dav {

namespace {
bool InRange(std::int32_t value, std::int32_t lowest, std::int32_t highest) {
  return value >= lowest && value <= highest;
}
}  // namespace

std::int32_t StoredWholeInRange(const AppSettings& settings, const SettingKey& key, std::int32_t lowest,
                                std::int32_t highest, std::int32_t fallback) {
  try {
    const std::int32_t stored = settings.Whole(key);
    // Overflow is also a RuntimeError, so a stored "9999999999" falls through to the default too.
    // For example, with cboAdTypesToBlock in the range 0 to 3 and "7" stored, the value is out of
    // range and its default "3" is returned.
    if (InRange(stored, lowest, highest)) return stored;
  } catch (const RuntimeError&) {
    // no number: the default below
  }
  if (!key.defaultValue) return fallback;
  try {
    const std::int32_t byDefault = ToWholeNumber(*key.defaultValue);
    return InRange(byDefault, lowest, highest) ? byDefault : fallback;
  } catch (const RuntimeError&) {
    return fallback;
  }
}

}  // namespace dav
