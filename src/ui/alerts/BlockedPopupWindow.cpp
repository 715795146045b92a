#include "ui/alerts/BlockedPopupWindow.h"

#include <windowsx.h>

#include "platform/TickPath.h"
#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"

namespace dav {

namespace {

constexpr int kDesignMargin = 4;

// The work area of the monitor that holds the taskbar (the primary one when there is none).
ScreenRect TaskbarWorkArea() {
  const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  const HMONITOR monitor = taskbar ? MonitorFromWindow(taskbar, MONITOR_DEFAULTTOPRIMARY)
                                   : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoW(monitor, &info)) {
    return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  }
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top, area.right, area.bottom};
}

POINT ScreenPointOf(HWND window, LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(window, &point);
  return point;
}

}  // namespace

frmBlockedPopup::frmBlockedPopup(HINSTANCE instance, tray::TrayImageList& images, AppSettings& settings,
                                 ErrorReporter* errors)
    : DialogBase(errors, L"frmBlockedPopup"), images_(images), settings_(settings) {
  CreateModeless(instance, IDD_frmBlockedPopup, nullptr);
}

frmBlockedPopup::~frmBlockedPopup() {
  if (IsOpen()) DestroyWindow(Handle());
}

bool frmBlockedPopup::OnInitDialog() {
  // Named, though it shows no caption.
  SetWindowTextW(Handle(), L"Pop Up Blocked");
  FitToPicture();
  PlaceNearCorner();
  return false;
}

void frmBlockedPopup::FitToPicture() {
  iconSize_ = ui::LargeIconSizeFor(Handle());
  const int margin = ui::ScaleFor(Handle(), kDesignMargin);
  RECT frame{0, 0, iconSize_ + 2 * margin, iconSize_ + 2 * margin};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
  SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Item(IDC_picIcon), nullptr, 0, 0, iconSize_ + 2 * margin, iconSize_ + 2 * margin,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// On a monitor of another DPI the window keeps its place and fits the picture made for that DPI.
void frmBlockedPopup::OnDpiChanged(UINT, UINT) {
  FitToPicture();
  if (!pictureKey_.empty()) ShowPicture(pictureKey_);
}

void frmBlockedPopup::PlaceNearCorner() {
  RECT place{};
  GetWindowRect(Handle(), &place);
  const ScreenPoint corner =
      AlertStartPosition(TaskbarWorkArea(), place.right - place.left, place.bottom - place.top);
  SetWindowPos(Handle(), nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmBlockedPopup::ShowPicture(std::wstring_view imageKey) {
  if (!IsOpen()) return;
  const HICON icon = images_.Icon(imageKey, iconSize_);
  pictureKey_ = imageKey;
  SendDlgItemMessageW(Handle(), IDC_picIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

DAV_TICK_PATH void frmBlockedPopup::Hide() {
  if (IsOpen() && IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
}

void frmBlockedPopup::MakeVisible() {
  if (!IsOpen()) return;
  // Shown where it is and put on top, without ever taking the focus from the window that has it
  // (the always-on-top call of the general module would activate it).
  const bool wasVisible = IsWindowVisible(Handle()) != FALSE;
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (!wasVisible) UpdateWindow(Handle());
}

bool frmBlockedPopup::OnCommand(int id, int code, HWND control) {
  // Enter and Escape leave it as it is.
  return id == IDOK || id == IDCANCEL;
}

std::optional<INT_PTR> frmBlockedPopup::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, MA_NOACTIVATE);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      MouseDown(message == WM_LBUTTONDOWN, ScreenPointOf(Handle(), lParam));
      return TRUE;
    case WM_MOUSEMOVE:
      if (bDragging) DragMove(ScreenPointOf(Handle(), lParam));
      return TRUE;
    case WM_LBUTTONUP:
      if (bDragging) EndDrag();
      return TRUE;
    case WM_CAPTURECHANGED:
      // The system took the mouse away in the middle of a drag: it ends as if released.
      if (bDragging && leftDrag_ && reinterpret_cast<HWND>(lParam) != Handle()) EndDrag();
      return TRUE;
    case WM_SETCURSOR:
      if (!bDragging) return std::nullopt;
      SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
      SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, TRUE);
      return TRUE;
    default:
      return std::nullopt;
  }
}

void frmBlockedPopup::MouseDown(bool leftButton, POINT screenPoint) {
  bDragging = true;
  RECT place{};
  GetWindowRect(Handle(), &place);
  grabOffset_ = {screenPoint.x - place.left, screenPoint.y - place.top};
  if (!leftButton) return;
  leftDrag_ = true;
  SetCapture(Handle());
  SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
}

void frmBlockedPopup::DragMove(POINT screenPoint) {
  SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
  const ScreenPoint corner = DragPosition({screenPoint.x, screenPoint.y}, grabOffset_);
  SetWindowPos(Handle(), nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmBlockedPopup::EndDrag() {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  bDragging = false;
  const bool hadCapture = leftDrag_;
  leftDrag_ = false;
  if (hadCapture && GetCapture() == Handle()) ReleaseCapture();
  RECT place{};
  GetWindowRect(Handle(), &place);
  const UINT dpi = ui::DpiOf(Handle());
  settings_.Save(setting::BlockedPopUpStartLeft, PixelsToTwips(place.left, dpi));
  settings_.Save(setting::BlockedPopUpStartTop, PixelsToTwips(place.top, dpi));
}

}  // namespace dav
