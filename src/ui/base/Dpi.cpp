#include "ui/base/Dpi.h"

#include <commctrl.h>

namespace dav::ui {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// GetDpiForWindow where the system has it (Windows 10 1607 and later), looked up once.
GetDpiForWindowFunction DpiForWindowFunction() {
  static const auto function = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return function;
}

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

BOOL CALLBACK RescaleListViewsBelow(HWND child, LPARAM dpis) {
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  if (lstrcmpiW(className, WC_LISTVIEWW) == 0) {
    RescaleListViewColumns(child, LOWORD(dpis), HIWORD(dpis));
  }
  return TRUE;
}

}  // namespace

UINT DpiOf(HWND window) {
  if (window) {
    if (const auto function = DpiForWindowFunction()) {
      const UINT dpi = function(window);
      if (dpi > 0) return dpi;
    }
  }
  return SystemDpi();
}

int Scale(int designPixels, UINT dpi) { return MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi); }

int ScaleFor(HWND window, int designPixels) { return Scale(designPixels, DpiOf(window)); }

UINT ApplyDpiChange(HWND window, UINT oldDpi, WPARAM wParam, LPARAM lParam) {
  const UINT newDpi = LOWORD(wParam);
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (oldDpi != newDpi && oldDpi > 0) {
    EnumChildWindows(window, &RescaleListViewsBelow, MAKELPARAM(oldDpi, newDpi));
  }
  return newDpi;
}

void RescaleListViewColumns(HWND listView, UINT oldDpi, UINT newDpi) {
  if (oldDpi == 0 || oldDpi == newDpi) return;
  const HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int column = 0; column < columns; ++column) {
    const int width = static_cast<int>(SendMessageW(listView, LVM_GETCOLUMNWIDTH, column, 0));
    SendMessageW(listView, LVM_SETCOLUMNWIDTH, column, MulDiv(width, static_cast<int>(newDpi), static_cast<int>(oldDpi)));
  }
}

}  // namespace dav::ui
