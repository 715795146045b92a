#pragma once
// The program's one place for display scaling. Sizes are designed at 96 DPI and scaled to the DPI
// of the window that shows them. Dialog templates scale by themselves when a dialog is created
// (their units follow the dialog font, which follows the DPI); what is sized in pixels (list-view
// columns, pictures, window sizes computed in code) goes through here.
//
// When a top-level dialog moves to a monitor of another DPI (WM_DPICHANGED), the program does all
// of the scaling itself, the same way on every system: the dialog manager's own scaling is turned
// off (PrepareForDpiChanges), and DpiLayout puts the window in the suggested rectangle, places the
// controls of every dialog inside it at their designed places scaled to the new DPI, gives them the
// dialog font made for that DPI and rescales the list views' columns. What a dialog draws or sizes
// itself (pictures, image lists, fonts of its own) it rebuilds afterwards for the new DPI.
#include <windows.h>

#include <map>
#include <vector>

namespace dav::ui {

inline constexpr UINT kDesignDpi = 96;

// The DPI `window` shows at: the one its top-level window was last moved to (WM_DPICHANGED),
// otherwise the system's value for the window, otherwise the system's DPI (null: the system's DPI).
UINT DpiOf(HWND window);
// `designPixels` at 96 DPI, scaled to `dpi` (rounded to the nearest pixel).
int Scale(int designPixels, UINT dpi);
// The same, for `window`'s DPI.
int ScaleFor(HWND window, int designPixels);
// A system metric (SM_CXSMICON, ...) at `dpi`: the system's own value for that DPI where it has
// one (GetSystemMetricsForDpi), otherwise the metric at the system DPI scaled.
int MetricForDpi(int index, UINT dpi);
// Small-icon (menus, list rows, captions) and large-icon sizes for `window`'s DPI.
int SmallIconSizeFor(HWND window);
int LargeIconSizeFor(HWND window);

// Every column of a report-style list view rescaled from one DPI to another.
void RescaleListViewColumns(HWND listView, UINT oldDpi, UINT newDpi);

// The dialog font a DPI change gave `dialog` (a dialog answers WM_GETFONT with it); null while it
// shows the font it was made with.
HFONT MovedDialogFont(HWND dialog);

// For a top-level dialog, when it is created: the system's dialog manager leaves DPI changes to the
// program (where the system scales dialogs by itself).
void PrepareForDpiChanges(HWND dialog);

// One top-level window's layout across DPI changes: its dialogs' controls as designed, at the DPI
// the window was created at, and the dialog fonts it made for other DPIs (deleted with it).
class DpiLayout {
 public:
  explicit DpiLayout(HWND window);
  ~DpiLayout();
  DpiLayout(const DpiLayout&) = delete;
  DpiLayout& operator=(const DpiLayout&) = delete;

  // WM_DPICHANGED (wParam: the new DPI; lParam: the suggested window rectangle). Returns the DPI
  // the window had before.
  UINT Apply(WPARAM wParam, LPARAM lParam);
  // The window is being destroyed: its dialogs get back the fonts the dialog manager made, which
  // the dialog manager deletes itself.
  void RestoreDesignFonts();
  UINT Dpi() const { return dpi_; }

 private:
  struct Control {
    HWND window;
    RECT designRect;   // in its parent's client area, at the design DPI
    HFONT designFont;  // the dialog font it was given (null: a font of its own, left alone)
  };

  void Record(HWND control);
  HFONT FontAt(HFONT designFont, UINT dpi);
  static BOOL CALLBACK RecordControl(HWND control, LPARAM layout);

  HWND window_;
  UINT designDpi_;
  UINT dpi_;
  std::vector<Control> controls_;
  std::vector<std::pair<HWND, HFONT>> dialogFonts_;  // every dialog inside and its design font
  std::map<HFONT, HFONT> fonts_;                      // design font -> the same at dpi_
  std::vector<HFONT> retired_;                        // fonts of a DPI left, deleted with the layout
};

}  // namespace dav::ui
