#include "ui/dialogs/About.h"

#include <vector>

#include "settings/AppInfo.h"
#include "settings/SettingKeys.h"
#include "support/sysinfo/RegistryString.h"
#include "support/sysinfo/SystemInfoTool.h"
#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"

namespace dav::ui {

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 204);

}  // namespace

std::wstring VersionCaption(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return {};
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return {};
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return {};
  return L"Version " + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
         std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS));
}

frmAbout::frmAbout(HINSTANCE instance, HWND mainWindow, AppSettings& settings, Shell& shell, ErrorReporter* errors)
    : DialogBase(errors, L"frmAbout"), instance_(instance), mainWindow_(mainWindow), settings_(settings), shell_(shell) {}

frmAbout::~frmAbout() {
  if (IsOpen()) DestroyWindow(Handle());
  FreeLinkFont();
  FreePicture();
}

void frmAbout::FreeLinkFont() {
  if (linkFont_) DeleteObject(linkFont_);
  linkFont_ = nullptr;
}

// The link underlined, in the dialog's font.
void frmAbout::SetLinkFont() {
  const HWND link = Item(IDC_lblLink);
  LOGFONTW font{};
  if (!GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof font, &font)) return;
  font.lfUnderline = TRUE;
  const HFONT previous = linkFont_;
  linkFont_ = CreateFontIndirectW(&font);
  SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), TRUE);
  if (previous) DeleteObject(previous);
}

void frmAbout::SetPicture() {
  const int size = LargeIconSizeFor(Handle());
  const auto picture =
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!picture) return;
  SendDlgItemMessageW(Handle(), IDC_imgAbout, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
  FreePicture();
  picture_ = picture;
}

void frmAbout::FreePicture() {
  if (picture_) DestroyIcon(picture_);
  picture_ = nullptr;
}

void frmAbout::OnDpiChanged(UINT, UINT) {
  SetLinkFont();
  SetPicture();
}

// The label and the picture are gone with the dialog, and the link's font and the icon with
// them: every opening makes its own.
void frmAbout::OnDestroyed() {
  FreeLinkFont();
  FreePicture();
}

void frmAbout::Show() {
  OpenOrBringForward(instance_, IDD_frmAbout, mainWindow_);
}

std::wstring frmAbout::LinkAddress() const { return L"http://" + settings_.Text(setting::MakerHost); }

bool frmAbout::OnInitDialog() {
  SetDlgItemTextW(Handle(), IDC_lblVersion, VersionCaption(instance_).c_str());
  SetDlgItemTextW(Handle(), IDC_lblDescription, std::wstring(app::kTitle).c_str());
  SetWindowTextW(Handle(), (L"About " + std::wstring(app::kTitle)).c_str());
  SetDlgItemTextW(Handle(), IDC_lblLink, settings_.Text(setting::MakerHost).c_str());
  SetLinkFont();
  SetPicture();
  return true;
}

bool frmAbout::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      Close();
      return true;
    case IDC_cmdSysInfo:
      if (Errors()) LaunchSystemInfo(LocalMachineStringReader(), shell_, *Errors());
      return true;
    case IDC_lblLink:
      if (code == STN_CLICKED) shell_.Open(LinkAddress());
      return true;
    default:
      return false;
  }
}

std::optional<INT_PTR> frmAbout::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == Item(IDC_lblLink)) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, kLinkColour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (message == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == Item(IDC_lblLink)) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return std::nullopt;
}

}  // namespace dav::ui
