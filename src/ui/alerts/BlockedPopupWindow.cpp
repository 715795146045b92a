#include "ui/alerts/BlockedPopupWindow.h"

namespace dav {

namespace {
constexpr wchar_t kWindowClass[] = L"DavOdAveduzeBlockedPopup";

ATOM RegisterAlertClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass);
}
}  // namespace

frmBlockedPopup::frmBlockedPopup(HINSTANCE instance, tray::TrayImageList& images) : images_(images) {
  static const ATOM registered = RegisterAlertClass(instance);
  (void)registered;
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kWindowClass, L"Pop Up Blocked",
                            WS_POPUP | WS_CAPTION, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

frmBlockedPopup::~frmBlockedPopup() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

void frmBlockedPopup::ShowPicture(std::wstring_view imageKey) {
  if (!window_) return;
  HICON icon = images_.Icon(imageKey, tray::TrayImageList::SmallIconSize());
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void frmBlockedPopup::Hide() {
  if (window_ && IsWindowVisible(window_)) ShowWindow(window_, SW_HIDE);
}

}  // namespace dav
