#include "ui/base/OptionBinding.h"

#include "settings/StoredChoice.h"

namespace dav::ui {

const OptionBinding* FindOption(std::span<const OptionBinding> table, int controlId) {
  for (const auto& option : table) {
    if (option.controlId == controlId) return &option;
  }
  return nullptr;
}

int OptionValue(HWND dialog, const OptionBinding& option) {
  const HWND control = GetDlgItem(dialog, option.controlId);
  switch (option.kind) {
    case OptionKind::CheckBox:
      return static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    case OptionKind::ListPosition:
      return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  }
  return 0;
}

void SetOptionValue(HWND dialog, const OptionBinding& option, int value) {
  const HWND control = GetDlgItem(dialog, option.controlId);
  switch (option.kind) {
    case OptionKind::CheckBox:
      SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
      break;
    case OptionKind::ListPosition:
      SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
      break;
  }
}

int StoredOptionValue(HWND dialog, const AppSettings& settings, const OptionBinding& option) {
  int highest = BST_CHECKED;
  if (option.kind == OptionKind::ListPosition) {
    highest = static_cast<int>(SendDlgItemMessageW(dialog, option.controlId, CB_GETCOUNT, 0, 0)) - 1;
  }
  const SettingKey& key =
      option.fallbackKey && !settings.IsStored(*option.readKey) ? *option.fallbackKey : *option.readKey;
  return StoredWholeInRange(settings, key, 0, highest, option.initialState);
}

bool LoadOption(HWND dialog, const OptionBinding& option, const AppSettings& settings) {
  SetOptionValue(dialog, option, option.initialState);
  const int stored = StoredOptionValue(dialog, settings, option);
  SetOptionValue(dialog, option, stored);
  return OptionValue(dialog, option) != option.initialState;
}

void StoreOption(HWND dialog, const OptionBinding& option, AppSettings& settings) {
  settings.Save(*option.writeKey, static_cast<std::int64_t>(OptionValue(dialog, option)));
}

}  // namespace dav::ui
