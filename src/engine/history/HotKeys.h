#pragma once
// The two hotkeys chosen in the main window's "Hotkeys" frame: the allow key ("Allow Pop Ups:"),
// held while a wanted pop-up opens, and the open-last key ("Open Last Pop Up:"). Each combo box
// offers three entries; the list index is stored, and the virtual-key code goes into the
// program-wide values (0: no key).
#include <array>
#include <string_view>

#include "platform/KeyState.h"
#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"

namespace dav {

struct HotKeyChoice {
  std::wstring_view text;  // the combo box entry
  int virtualKey;
};

// cboAllowPopUps
inline constexpr std::array<HotKeyChoice, 3> kAllowPopUpsChoices = {
    {{L"Control", 17}, {L"Shift", 16}, {L"None", 0}}};
// cboLastPopupHotkey
inline constexpr std::array<HotKeyChoice, 3> kLastPopupHotkeyChoices = {
    {{L"F12", 123}, {L"F2", 113}, {L"None", 0}}};

// Set the code from the combo box's list index; an index outside the table leaves it unchanged.
// SetAllowHotKey also stores the code under "lAllowHotKey" for other components.
void SetAllowHotKey(int listIndex, ProgramValues& values, AppSettings& settings);
void SetLastPopupHotKey(int listIndex, ProgramValues& values);

// The combo boxes' change handlers: store the list index, then set the code.
void AllowPopUpsChanged(int listIndex, ProgramValues& values, AppSettings& settings);
void LastPopupHotkeyChanged(int listIndex, ProgramValues& values, AppSettings& settings);

struct HotKeyIndexes {
  int allowPopUps;
  int lastPopupHotkey;
};
// What the main window does at load: read both list indexes (default 0: Control and F12) and run
// the change handlers, which set both codes. Returns the indexes for the combo boxes. A stored
// index that is no number or names no entry counts as the default.
HotKeyIndexes RestoreHotKeys(ProgramValues& values, AppSettings& settings);

// False when there is no allow key; otherwise whether the key is held.
bool IsAllowKeyDown(const ProgramValues& values, const KeyState& keys);

}  // namespace dav
