/*
 * Runs the ad and image removal dialog over AdFilterForm. It loads the stored filter view into
 * four check boxes and a drop-down list, hands each click or list change to the form, and enables
 * or disables the rule frame as the form answers. A dialog template has no containers, so
 * kContainers records which frame holds which control and SetFrameEnabled walks that table
 * recursively. The dialog also loads two icons at its DPI scale, replaces them when the scale
 * changes and frees them when it is destroyed.
 */
#include "ui/settings/BannerBlocking.h"

#include <string>

#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"
#include "ui/tray/TrayResourceIds.h"

namespace dav::ui {

namespace {

// Which frame holds which control (a dialog template knows no containers of its own).
constexpr struct {
  int control;
  int container;
} kContainers[] = {
    {IDC_lblRemove, IDC_fraAdRemoval},
    {IDC_cboAdTypesToBlock, IDC_fraAdRemoval},
    {IDC_frRemoveSettings, IDC_fraAdRemoval},
    {IDC_chkBlockImagesBySourcePattern, IDC_frRemoveSettings},
    {IDC_chkBlockBannerSizedImages, IDC_frRemoveSettings},
    {IDC_chkBlockOffsiteImages, IDC_frRemoveSettings},
    {IDC_lblRemoveNote, IDC_frRemoveSettings},
    {IDC_imgRemoveRules, IDC_frRemoveSettings},
    {IDC_chkShowWebBugs, IDC_fraWebBugs},
    {IDC_imgWebBug, IDC_fraWebBugs},
    {IDC_lblWebBugs, IDC_fraWebBugs},
};

// True only for ids that appear as a container in kContainers, which are IDC_fraAdRemoval,
// IDC_frRemoveSettings and IDC_fraWebBugs; any other control counts as a leaf.
bool IsFrame(int controlId) {
  for (const auto& entry : kContainers) {
    if (entry.container == controlId) return true;
  }
  return false;
}

// The check boxes and the settings they show.
constexpr struct {
  int id;
  AdFilterBox box;
} kBoxes[] = {{IDC_chkBlockOffsiteImages, AdFilterBox::OffsiteImages},
              {IDC_chkBlockBannerSizedImages, AdFilterBox::BannerSizedImages},
              {IDC_chkBlockImagesBySourcePattern, AdFilterBox::ImagesBySourcePattern},
              {IDC_chkShowWebBugs, AdFilterBox::ShowWebBugs}};

// Icon edge length before ScaleFor adjusts it to the dialog window's scale.
constexpr int kDesignPictureSize = 32;

}  // namespace

// Example: IDC_fraAdRemoval enables itself, IDC_lblRemove and the list, then recurses into
// IDC_frRemoveSettings, which enables its three boxes, the note and the picture. A child id with
// no window in the dialog is skipped.
void SetFrameEnabled(HWND dialog, int frameId, bool bEnabled) {
  EnableWindow(GetDlgItem(dialog, frameId), bEnabled);
  for (const auto& entry : kContainers) {
    if (entry.container != frameId) continue;
    if (IsFrame(entry.control)) {
      SetFrameEnabled(dialog, entry.control, bEnabled);
    } else if (const HWND control = GetDlgItem(dialog, entry.control)) {
      EnableWindow(control, bEnabled);
    }
  }
}

frmBannerBlocking::frmBannerBlocking(AppSettings& settings, ErrorReporter* errors)
    : DialogBase(errors, L"frmBannerBlocking"), form_(settings) {}

// A dialog still open when this object goes away, at the program's end for example, is destroyed
// first so its WM_DESTROY handling stores the list position while form_ still exists; the icons
// are freed afterwards.
frmBannerBlocking::~frmBannerBlocking() {
  if (IsOpen()) DestroyWindow(Handle());
  FreePictures();
}

void frmBannerBlocking::Show(HINSTANCE instance, HWND owner) {
  OpenOrBringForward(instance, IDD_frmBannerBlocking, owner);
}

// The two pictures at the dialog's scale; the controls show them, the dialog owns them.
void frmBannerBlocking::SetPictures() {
  // The instance is read from the dialog window itself, so the icons load from the module that
  // created it.
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Handle(), GWLP_HINSTANCE));
  const int ids[] = {IDI_TRAY_BANCIRCLE, IDI_WebBug};
  const int pictureControls[] = {IDC_imgRemoveRules, IDC_imgWebBug};
  const int size = ScaleFor(Handle(), kDesignPictureSize);
  for (int i = 0; i < 2; ++i) {
    const HICON previous = pictures_[i];
    pictures_[i] = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ids[i]), IMAGE_ICON, size, size, 0));
    // The control gets the new icon before the old one is destroyed, so it never holds a destroyed
    // handle, which matters when the scale changes while the dialog is shown.
    SendDlgItemMessageW(Handle(), pictureControls[i], STM_SETICON, reinterpret_cast<WPARAM>(pictures_[i]), 0);
    if (previous) DestroyIcon(previous);
  }
}

// Handles are reset to null so that OnDestroyed followed by the destructor never destroys the same
// icon twice.
void frmBannerBlocking::FreePictures() {
  for (HICON& picture : pictures_) {
    if (picture) DestroyIcon(picture);
    picture = nullptr;
  }
}

void frmBannerBlocking::OnDestroyed() { FreePictures(); }

bool frmBannerBlocking::OnInitDialog() {
  const HWND list = Item(IDC_cboAdTypesToBlock);
  for (std::wstring_view entry : kAdTypeEntries) {
    // CB_ADDSTRING copies the text into the list, so the temporary string only has to live through
    // the call.
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(entry).c_str()));
  }
  // The list chooses only from its entries: its text field takes no typing.
  if (const HWND field = FindWindowExW(list, nullptr, L"Edit", nullptr)) SendMessageW(field, EM_SETREADONLY, TRUE, 0);
  SetPictures();

  // The designed states are shown first; the loaded view, which the form builds from the designed
  // view, then overwrites them.
  ShowDesignedStates();
  ShowView(form_.Load(DesignedAdFilterView()));
  // Grayed only as designed: from here on the box is either checked or not.
  SendDlgItemMessageW(Handle(), IDC_chkBlockImagesBySourcePattern, BM_SETSTYLE, BS_AUTOCHECKBOX, TRUE);
  return true;
}

void frmBannerBlocking::ShowDesignedStates() {
  const AdFilterView designed = DesignedAdFilterView();
  for (const auto& box : kBoxes) {
    CheckDlgButton(Handle(), box.id, static_cast<UINT>(designed.boxes[static_cast<std::size_t>(box.box)]));
  }
  // A selection of -1 clears the list's choice, so the field can show the design text rather than
  // an entry.
  SendDlgItemMessageW(Handle(), IDC_cboAdTypesToBlock, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextW(Handle(), IDC_cboAdTypesToBlock, std::wstring(kAdTypesDesignText).c_str());
}

void frmBannerBlocking::ShowView(const AdFilterView& view) {
  for (const auto& box : kBoxes) {
    CheckDlgButton(Handle(), box.id, static_cast<UINT>(view.boxes[static_cast<std::size_t>(box.box)]));
  }
  SendDlgItemMessageW(Handle(), IDC_cboAdTypesToBlock, CB_SETCURSEL, static_cast<WPARAM>(view.adTypes), 0);
  // The rule frame follows the loaded view, just as it does after each later list change.
  SetFrameEnabled(Handle(), IDC_frRemoveSettings, view.rulesEnabled);
}

bool frmBannerBlocking::OnCommand(int id, int code, HWND control) {
  // Each listed box claims all of its notifications, but only BN_CLICKED reaches the form, with
  // the box's state after the click.
  for (const auto& box : kBoxes) {
    if (box.id != id) continue;
    if (code == BN_CLICKED) form_.BoxClicked(box.box, static_cast<int>(IsDlgButtonChecked(Handle(), id)));
    return true;
  }
  switch (id) {
    case IDC_cboAdTypesToBlock:
      if (code == CBN_SELCHANGE) cboAdTypesToBlock_Click();
      return true;
    case IDOK:
    case IDCANCEL:
      Close(id);
      return true;
    default:
      return false;
  }
}

// Returning nullopt leaves every message, WM_DESTROY included, to the default handling; at
// WM_DESTROY the list still exists, and a -1 "no selection" reaches Closing unchanged.
std::optional<INT_PTR> frmBannerBlocking::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // However the dialog closes, the list's position is stored once more.
    form_.Closing(static_cast<int>(SendDlgItemMessageW(Handle(), IDC_cboAdTypesToBlock, CB_GETCURSEL, 0, 0)));
  }
  return std::nullopt;
}

void frmBannerBlocking::cboAdTypesToBlock_Click() {
  const int position = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_cboAdTypesToBlock, CB_GETCURSEL, 0, 0));
  // -1 (CB_ERR) means nothing is selected, and then nothing is stored or enabled.
  if (position < 0) return;
  // AdTypeChosen stores the position and answers whether the rule settings apply to it.
  SetFrameEnabled(Handle(), IDC_frRemoveSettings, form_.AdTypeChosen(position));
}

}  // namespace dav::ui
