#include "ui/settings/AlertSettings.h"

#include <commdlg.h>

#include "ui/ControlIds.h"

namespace dav::ui {

namespace {

bool IsExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "Text|pattern" pairs as the open-file dialog wants them: NUL-separated, two NULs at the end.
std::wstring FilterForDialog(std::wstring_view filter) {
  std::wstring result(filter);
  for (wchar_t& c : result) {
    if (c == L'|') c = L'\0';
  }
  result.append(2, L'\0');
  return result;
}

int OptSoundId(SoundChoice choice) { return IDC_OptSound0 + static_cast<int>(choice); }

}  // namespace

frmAlerts::frmAlerts(AlertSettingsServices services, ErrorReporter* errors)
    : DialogBase(errors, L"frmAlerts"),
      services_(std::move(services)),
      form_(services_.settings, services_.values, services_.shortPath, &IsExistingFile) {}

void frmAlerts::Show(HINSTANCE instance, HWND owner) { OpenOrBringForward(instance, IDD_frmAlerts, owner); }

bool frmAlerts::OnInitDialog() {
  cdl1FileName_.clear();  // the open-file dialog starts afresh with every opening
  // 1. The stored choice selected and its click run, which stores it.
  const SoundChoice choice = form_.StoredSoundChoice();
  CheckRadioButton(Handle(), IDC_OptSound0, IDC_OptSound2, OptSoundId(choice));
  OptSound_Click(choice);
  // 2. The wave file.
  ShowSoundPath();
  // 3. The alert window's box (checked as designed).
  CheckDlgButton(Handle(), IDC_chkShowBlockedPopupForm, BST_CHECKED);
  CheckDlgButton(Handle(), IDC_chkShowBlockedPopupForm, static_cast<UINT>(form_.LoadShowAlertWindow()));
  return true;
}

bool frmAlerts::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_OptSound0:
    case IDC_OptSound1:
    case IDC_OptSound2:
      if (code == BN_CLICKED && IsDlgButtonChecked(Handle(), id) == BST_CHECKED) {
        OptSound_Click(static_cast<SoundChoice>(id - IDC_OptSound0));
      }
      return true;
    case IDC_cmdSetSound:
      if (code == BN_CLICKED) cmdSetSound_Click();
      return true;
    case IDC_cmdTestSound:
      if (code == BN_CLICKED && services_.playBlockedSound) services_.playBlockedSound();
      return true;
    case IDC_chkShowBlockedPopupForm:
      if (code == BN_CLICKED) {
        form_.ShowAlertWindowClicked(static_cast<int>(IsDlgButtonChecked(Handle(), id)));
      }
      return true;
    case IDOK:
    case IDCANCEL:
      Close(id);
      return true;
    default:
      return false;
  }
}

void frmAlerts::OptSound_Click(SoundChoice choice) {
  const SoundControlStates states = form_.OptSoundClicked(choice);
  EnableWindow(Item(IDC_cmdTestSound), states.testSound);
  EnableWindow(Item(IDC_cmdSetSound), states.browse);
  EnableWindow(Item(IDC_lblSoundPath), states.pathLabel);
}

void frmAlerts::cmdSetSound_Click() {
  std::wstring file(MAX_PATH, L'\0');
  cdl1FileName_.copy(file.data(), std::min(cdl1FileName_.size(), file.size() - 1));
  const std::wstring filter = FilterForDialog(kSoundFilter);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // Without an earlier choice it opens in the data folder, where the default sound lies.
  if (cdl1FileName_.empty()) dialog.lpstrInitialDir = services_.values.sInfoPath.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancelled, the dialog still holds its earlier choice (none the first time).
  if (GetOpenFileNameW(&dialog)) cdl1FileName_ = file.c_str();
  form_.SoundFileChosen(cdl1FileName_);
  ShowSoundPath();
}

void frmAlerts::ShowSoundPath() {
  SetDlgItemTextW(Handle(), IDC_lblSoundPath, form_.SoundPath().c_str());
}

}  // namespace dav::ui
