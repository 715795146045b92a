#include "ui/dialogs/Legend.h"

#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"
#include "ui/tray/TrayImageKeys.h"

namespace dav::ui {

namespace {

HICON MainWindowIcon(HWND mainWindow, WPARAM which) {
  return reinterpret_cast<HICON>(SendMessageW(mainWindow, WM_GETICON, which, 0));
}

// The legend's entries: the picture control and the tray picture it explains.
constexpr struct {
  int id;
  std::wstring_view key;
} kPictures[] = {{IDC_imgScopeOn, tray::keys::ScopeOn},
                 {IDC_imgBanCircle, tray::keys::BanCircle},
                 {IDC_imgScopeOff, tray::keys::ScopeOff}};

}  // namespace

frmLegend::frmLegend(HINSTANCE instance, HWND mainWindow, tray::TrayImageList& images, ErrorReporter* errors)
    : DialogBase(errors, L"frmLegend"), instance_(instance), mainWindow_(mainWindow), images_(images) {}

void frmLegend::Show() {
  OpenOrBringForward(instance_, IDD_frmLegend, mainWindow_);
}

HICON frmLegend::PictureOf(int controlId) const {
  for (const auto& picture : kPictures) {
    if (picture.id == controlId) return images_.Icon(picture.key, LargeIconSizeFor(Handle()));
  }
  return nullptr;
}

bool frmLegend::OnInitDialog() {
  // The window's own icon shows the present tray state.
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(MainWindowIcon(mainWindow_, ICON_SMALL)));
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(MainWindowIcon(mainWindow_, ICON_BIG)));
  return true;
}

bool frmLegend::OnCommand(int id, int code, HWND control) {
  if (id == IDOK || id == IDCANCEL) {
    Close();
    return true;
  }
  return false;
}

std::optional<INT_PTR> frmLegend::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM && wParam == IDC_imgNotificationArea) {
    DrawNotificationArea(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_DRAWITEM && PictureOf(static_cast<int>(wParam))) {
    DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return std::nullopt;
}

// A legend entry's picture, centred in its control.
void frmLegend::DrawPicture(const DRAWITEMSTRUCT& item) const {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const int size = LargeIconSizeFor(Handle());
  const int left = (item.rcItem.left + item.rcItem.right - size) / 2;
  const int top = (item.rcItem.top + item.rcItem.bottom - size) / 2;
  DrawIconEx(item.hDC, left, top, PictureOf(static_cast<int>(item.CtlID)), size, size, 0, nullptr, DI_NORMAL);
}

// A small picture of the notification area: a sunken strip with the tray's present picture
// and a clock.
void frmLegend::DrawNotificationArea(const DRAWITEMSTRUCT& item) const {
  RECT area = item.rcItem;
  FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(item.hDC, &area, BDR_SUNKENOUTER, BF_RECT);
  const int size = SmallIconSizeFor(Handle());
  const int top = area.top + (area.bottom - area.top - size) / 2;
  const HICON current = MainWindowIcon(mainWindow_, ICON_SMALL);
  if (current) DrawIconEx(item.hDC, area.left + size / 2, top, current, size, size, 0, nullptr, DI_NORMAL);
  RECT clock = area;
  clock.left += size * 2;
  clock.right -= size / 2;
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ oldFont = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  DrawTextW(item.hDC, L"12:00 PM", -1, &clock, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(item.hDC, oldFont);
}

}  // namespace dav::ui
