#include "engine/history/HotKeys.h"

#include "platform/TickPath.h"
#include "settings/StoredChoice.h"

namespace dav {

namespace {
template <std::size_t N>
bool CodeAt(const std::array<HotKeyChoice, N>& choices, int listIndex, int& code) {
  if (listIndex < 0 || listIndex >= static_cast<int>(N)) return false;
  code = choices[static_cast<std::size_t>(listIndex)].virtualKey;
  return true;
}
}  // namespace

void SetAllowHotKey(int listIndex, ProgramValues& values, AppSettings& settings) {
  CodeAt(kAllowPopUpsChoices, listIndex, values.lAllowHotKey);
  settings.Save(setting::LAllowHotKey, values.lAllowHotKey);
}

void SetLastPopupHotKey(int listIndex, ProgramValues& values) {
  CodeAt(kLastPopupHotkeyChoices, listIndex, values.gLastPopupHotKey);
}

void AllowPopUpsChanged(int listIndex, ProgramValues& values, AppSettings& settings) {
  settings.Save(setting::CboAllowPopups, listIndex);
  SetAllowHotKey(listIndex, values, settings);
}

void LastPopupHotkeyChanged(int listIndex, ProgramValues& values, AppSettings& settings) {
  settings.Save(setting::CboLastPopupHotkey, listIndex);
  SetLastPopupHotKey(listIndex, values);
}

HotKeyIndexes RestoreHotKeys(ProgramValues& values, AppSettings& settings) {
  constexpr int kLastIndex = static_cast<int>(kAllowPopUpsChoices.size()) - 1;
  static_assert(kAllowPopUpsChoices.size() == kLastPopupHotkeyChoices.size());
  const HotKeyIndexes indexes{StoredWholeInRange(settings, setting::CboAllowPopups, 0, kLastIndex, 0),
                              StoredWholeInRange(settings, setting::CboLastPopupHotKeyRead, 0, kLastIndex, 0)};
  AllowPopUpsChanged(indexes.allowPopUps, values, settings);
  LastPopupHotkeyChanged(indexes.lastPopupHotkey, values, settings);
  return indexes;
}

DAV_TICK_PATH bool IsAllowKeyDown(const ProgramValues& values, const KeyState& keys) {
  return values.lAllowHotKey != 0 && keys.IsKeyDown(values.lAllowHotKey);
}

}  // namespace dav
