/*
 * Drives the "Advanced Settings" dialog, whose window code only sets and reads the two check boxes
 * while AdvancedSettingsForm, built on the settings and the current watcher, takes each box's
 * state. On opening, a box is shown and run through its click handler only when its stored state
 * is not checked, so the form gets the same call a user click would make.
 */
#include "ui/settings/AdvancedSettings.h"

#include "ui/ControlIds.h"

namespace dav::ui {

frmAdvancedSettings::frmAdvancedSettings(AppSettings& settings, AdvancedSettingsForm::CurrentWatcher watcher,
                                         ErrorReporter* errors)
    : DialogBase(errors, L"frmAdvancedSettings"), form_(settings, std::move(watcher)) {}

void frmAdvancedSettings::Show(HINSTANCE instance, HWND owner) {
  OpenOrBringForward(instance, IDD_frmAdvancedSettings, owner);
}

bool frmAdvancedSettings::OnInitDialog() {
  // Both boxes are checked as designed; a stored state that differs runs the box's click.
  CheckDlgButton(Handle(), IDC_chkAllowFirstWindow, BST_CHECKED);
  CheckDlgButton(Handle(), IDC_chkAcceleratedKilling, BST_CHECKED);
  const int allowFirst = form_.StoredAllowFirstWindow();
  if (allowFirst != BST_CHECKED) {
    CheckDlgButton(Handle(), IDC_chkAllowFirstWindow, static_cast<UINT>(allowFirst));
    form_.AllowFirstWindowClicked(allowFirst);
  }
  const int accelerated = form_.StoredAcceleratedKilling();
  if (accelerated != BST_CHECKED) {
    CheckDlgButton(Handle(), IDC_chkAcceleratedKilling, static_cast<UINT>(accelerated));
    form_.AcceleratedKillingClicked(accelerated);
  }
  return true;
}

bool frmAdvancedSettings::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_chkAcceleratedKilling:
      // IsDlgButtonChecked is read after the click has toggled the box, so the form receives the
      // new state, not the old one.
      if (code == BN_CLICKED) form_.AcceleratedKillingClicked(static_cast<int>(IsDlgButtonChecked(Handle(), id)));
      return true;
    case IDC_chkAllowFirstWindow:
      if (code == BN_CLICKED) form_.AllowFirstWindowClicked(static_cast<int>(IsDlgButtonChecked(Handle(), id)));
      return true;
    case IDOK:
    case IDCANCEL:
      // Done and Escape close alike, with nothing to save or undo, since each click has already
      // reached the form.
      Close(id);
      return true;
    default:
      return false;
  }
}

}  // namespace dav::ui
