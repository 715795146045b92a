// The option controls of the main window's "Settings" tab: what each shows, what the load reads,
// what a click stores, and the extra steps of the options that have them.
#include <array>

#include "engine/history/HotKeys.h"
#include "support/sysinfo/ShortPath.h"
#include "ui/ControlIds.h"
#include "ui/base/OptionBinding.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartupEntry.h"

namespace dav {

namespace {

using ui::OptionBinding;
using ui::OptionKind;

// In the load's order: the three plain boxes, the two hotkey lists (both start with nothing
// chosen, so the load always runs their click), the start-with-Windows box, then the browsers.
constexpr std::array<OptionBinding, frmDavodAveduze::kOptionCount + 0> kOptions = {{
    // Stored as "TwoClickOverride" (what the browser helper reads); "chkTwoClick" only before that.
    {IDC_chkTwoClick, &setting::TwoClickOverride, &setting::TwoClickOverride, OptionKind::CheckBox, BST_CHECKED,
     &setting::ChkTwoClick},
    {IDC_chkShowToolbars, &setting::ChkShowToolBars, &setting::ChkShowToolBars, OptionKind::CheckBox, BST_CHECKED},
    {IDC_chkShowInTaskbar, &setting::ChkShowInTaskbar, &setting::ChkShowInTaskbar, OptionKind::CheckBox, BST_UNCHECKED},
    {IDC_cboLastPopupHotkey, &setting::CboLastPopupHotKeyRead, &setting::CboLastPopupHotkey, OptionKind::ListPosition, -1},
    {IDC_cboAllowPopUps, &setting::CboAllowPopups, &setting::CboAllowPopups, OptionKind::ListPosition, -1},
    {IDC_chkLaunchStartup, &setting::ChkLaunchStartup, &setting::ChkLaunchStartup, OptionKind::CheckBox, BST_CHECKED},
    {IDC_chkInternetExplorer, &setting::ChkInternetExplorer, &setting::ChkInternetExplorer, OptionKind::CheckBox, BST_CHECKED},
    {IDC_chkNetscapeNavigator, &setting::ChkNetscapeNavigator, &setting::ChkNetscapeNavigator, OptionKind::CheckBox, BST_UNCHECKED},
}};
static_assert(kOptions[frmDavodAveduze::kFirstBlockingOption].controlId == IDC_chkInternetExplorer);

}  // namespace

bool frmDavodAveduze::IsOption(int controlId) { return ui::FindOption(kOptions, controlId) != nullptr; }

void frmDavodAveduze::LoadOptions(int firstRow, int endRow) {
  const HWND page = Page(MainTab::Settings);
  for (int row = firstRow; row < endRow; ++row) {
    // A stored value that differs from the control's designed state runs the click handler, as
    // when the user changes it.
    if (ui::LoadOption(page, kOptions[row], services_.settings)) OnOptionClicked(kOptions[row].controlId);
  }
}

void frmDavodAveduze::OnOptionClicked(int controlId) {
  const OptionBinding* option = ui::FindOption(kOptions, controlId);
  if (!option) return;
  const HWND page = Page(MainTab::Settings);
  const int value = ui::OptionValue(page, *option);
  auto& values = services_.values;
  auto& settings = services_.settings;
  switch (controlId) {
    case IDC_chkInternetExplorer:
      // The helper's registration first, then the stored state and the blocking state.
      if (services_.setHelperEnabled) services_.setHelperEnabled(value == BST_CHECKED);
      ui::StoreOption(page, *option, settings);
      ApplyBlockingState();
      break;
    case IDC_chkNetscapeNavigator:
      ui::StoreOption(page, *option, settings);
      ApplyBlockingState();
      break;
    case IDC_chkLaunchStartup:
      ui::StoreOption(page, *option, settings);
      SetStartUpLaunchInRegistry(value != 0);
      break;
    case IDC_chkShowInTaskbar:
      ui::StoreOption(page, *option, settings);
      Form_Resize();
      break;
    case IDC_cboAllowPopUps:
      ui::StoreOption(page, *option, settings);
      SetAllowHotKey(value, values, settings);
      break;
    case IDC_cboLastPopupHotkey:
      ui::StoreOption(page, *option, settings);
      SetLastPopupHotKey(value, values);
      break;
    default:
      ui::StoreOption(page, *option, settings);
      break;
  }
}

void frmDavodAveduze::SetStartUpLaunchInRegistry(bool bAdd) {
  dav::SetStartUpLaunchInRegistry(bAdd, ExecutablePath(), services_.prompts, services_.errors);
}

// Minimized, the window leaves the taskbar unless "Show In Taskbar When Minimized" is checked;
// only the tray icon remains.
void frmDavodAveduze::Form_Resize() {
  if (IsDlgButtonChecked(Page(MainTab::Settings), IDC_chkShowInTaskbar) == BST_CHECKED) return;
  if (IsIconic(window_)) ShowWindow(window_, SW_HIDE);
}

}  // namespace dav
