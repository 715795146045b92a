#pragma once
// Option controls bound to settings by one table: which control shows which setting, how, and in
// what state the control starts. The same row serves the window's load (stored value into the
// control) and the control's click (control's value into the store), so alike options need no
// handler of their own. Handlers with extra steps look their row up and add them.
//
//   constexpr OptionBinding kOptions[] = {
//       {IDC_chkShowToolbars, &setting::ChkShowToolBars, &setting::ChkShowToolBars,
//        OptionKind::CheckBox, BST_CHECKED},
//   };
//   if (LoadOption(dialog, row, settings)) ...the click handler runs, as when the user changed it
//   StoreOption(dialog, row, settings);   // in the click handler
#include <windows.h>

#include <span>

#include "settings/AppSettings.h"
#include "settings/SettingKeys.h"

namespace dav::ui {

enum class OptionKind {
  CheckBox,      // check state: 0 unchecked, 1 checked, 2 grayed
  ListPosition,  // drop-down list: zero-based position, -1 for nothing chosen
};

struct OptionBinding {
  int controlId;
  const SettingKey* readKey;   // read at load; its default is the option's default
  const SettingKey* writeKey;  // written when the user changes the control
  OptionKind kind;
  int initialState;  // the control's state before the load sets it (as designed)
  // Read at load when nothing is stored under readKey (an older spelling of the same option).
  const SettingKey* fallbackKey = nullptr;
};

// The row of `controlId`, null when the table has none.
const OptionBinding* FindOption(std::span<const OptionBinding> table, int controlId);

// The control's value: its check state or its list position.
int OptionValue(HWND dialog, const OptionBinding& option);
void SetOptionValue(HWND dialog, const OptionBinding& option, int value);

// The value stored under the row's read key (or, when nothing is stored there, under its fallback
// key) when it is one the control can show (a check box: 0 or 1; a list: one of its positions);
// otherwise the key's default (the control's designed state when the key has none). Never raises: a stored text that is no number counts as absent.
int StoredOptionValue(HWND dialog, const AppSettings& settings, const OptionBinding& option);

// The load of one option: the control starts in its designed state, then takes the stored value.
// True when that changed the control, which is when its click handler is to run.
bool LoadOption(HWND dialog, const OptionBinding& option, const AppSettings& settings);

// The click: the control's value stored under the row's write key, as a decimal.
void StoreOption(HWND dialog, const OptionBinding& option, AppSettings& settings);

}  // namespace dav::ui
