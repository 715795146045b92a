#include "ui/dialogs/ConfirmUnload.h"

#include "settings/AppInfo.h"
#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"

namespace dav::ui {

namespace {

constexpr std::wstring_view kSuppressed = L"1";

}  // namespace

frmConfirmUnload::frmConfirmUnload(const ConfirmContext& context, std::wstring_view message,
                                   std::wstring_view title, int image, bool& confirmed)
    : DialogBase(context.errors, L"frmConfirmUnload"),
      settings_(context.settings),
      m_sMessage(message),
      m_sTitle(title),
      m_iImage(image),
      gUnloadConfirmed_(confirmed) {}

void frmConfirmUnload::Confirm(const ConfirmContext& context, HWND parentForm,
                               std::wstring_view sUseThisMessageText, std::wstring_view sUseThisTitle,
                               int tmpImageNumber, bool& gUnloadConfirmed) {
  if (GetAppSetting(context.settings.Store(), sUseThisMessageText, L"0") == kSuppressed) {
    gUnloadConfirmed = true;
    return;
  }
  if (parentForm) {
    ShowWindow(parentForm, SW_SHOWNORMAL);
    SetForegroundWindow(parentForm);
  }
  frmConfirmUnload dialog(context, sUseThisMessageText, sUseThisTitle, tmpImageNumber, gUnloadConfirmed);
  dialog.RunModal(context.instance, IDD_frmConfirmUnload, parentForm);
}

bool frmConfirmUnload::OnInitDialog() {
  if (m_sMessage.empty()) m_sMessage = L"Close " + std::wstring(app::kTitle) + L"?";
  SetWindowTextW(Handle(), m_sTitle.c_str());
  SetDlgItemTextW(Handle(), IDC_lblMainText, m_sMessage.c_str());
  SetPicture();
  ShowWindow(Item(PictureControl()), SW_SHOW);
  return true;
}

int frmConfirmUnload::PictureControl() const {
  return m_iImage == kConfirmImageStop ? IDC_MainImage0 : IDC_MainImage1;
}

void frmConfirmUnload::SetPicture() {
  const int size = LargeIconSizeFor(Handle());
  // The system's picture (IDI_ERROR, IDI_INFORMATION) made at that size.
  const LPCWSTR name = m_iImage == kConfirmImageStop ? IDI_ERROR : IDI_INFORMATION;
  const auto picture = static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!picture) return;
  SendDlgItemMessageW(Handle(), PictureControl(), STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
  if (picture_) DestroyIcon(picture_);
  picture_ = picture;
}

void frmConfirmUnload::OnDestroyed() {
  if (picture_) DestroyIcon(picture_);
  picture_ = nullptr;
}

bool frmConfirmUnload::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK:
      gUnloadConfirmed_ = true;
      Close(IDOK);
      return true;
    case IDCANCEL:  // also Escape and the close box
      gUnloadConfirmed_ = false;
      Close(IDCANCEL);
      return true;
    case IDC_chkConfirmUnload:
      if (code == BN_CLICKED) {
        const bool checked = IsDlgButtonChecked(Handle(), IDC_chkConfirmUnload) == BST_CHECKED;
        SaveAppSetting(settings_.Store(), m_sMessage, checked ? L"1" : L"0");
      }
      return true;
    default:
      return false;
  }
}

}  // namespace dav::ui
