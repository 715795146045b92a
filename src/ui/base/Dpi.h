#pragma once
// The program's one place for display scaling. Sizes are designed at 96 DPI and scaled to the DPI
// of the window that shows them. Dialog templates scale by themselves (their units follow the
// dialog font, which follows the DPI); what is sized in pixels (list-view columns, pictures,
// window sizes computed in code) goes through here.
#include <windows.h>

namespace dav::ui {

inline constexpr UINT kDesignDpi = 96;

// The DPI of the monitor that shows `window` (the system's DPI where the system has no per-window
// value; null: the system's DPI).
UINT DpiOf(HWND window);
// `designPixels` at 96 DPI, scaled to `dpi` (rounded to the nearest pixel).
int Scale(int designPixels, UINT dpi);
// The same, for `window`'s DPI.
int ScaleFor(HWND window, int designPixels);

// WM_DPICHANGED: the window takes the rectangle the system suggests (lParam) and the list views
// inside it have their columns rescaled from `oldDpi` to the new DPI (wParam's low word). Returns
// the new DPI.
UINT ApplyDpiChange(HWND window, UINT oldDpi, WPARAM wParam, LPARAM lParam);
// Every column of a report-style list view rescaled from one DPI to another.
void RescaleListViewColumns(HWND listView, UINT oldDpi, UINT newDpi);

}  // namespace dav::ui
