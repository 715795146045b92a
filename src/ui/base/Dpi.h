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
//
// The DPI a window is laid out for is the program's own record, kept on the window from the moment
// it is made (KeepLayoutDpi) and moved by each DPI change: the system's answer cannot tell it, since
// GetDpiForWindow already answers the new DPI while WM_DPICHANGED is being handled.
#include <windows.h>

#include <functional>
#include <map>
#include <vector>

namespace dav::ui {

inline constexpr UINT kDesignDpi = 96;

// The system's answer for the DPI a window shows at now: GetDpiForWindow. Tests put their own in
// its place (as Windows does, it may answer a new DPI before the window has followed); an empty
// query puts the system's back. Returns the query it replaced (empty: the system's).
using WindowDpiQuery = std::function<UINT(HWND)>;
WindowDpiQuery ReplaceWindowDpiQuery(WindowDpiQuery query);

// A top-level window has just been made: the DPI it is laid out for (the system's answer now) is
// kept on it, for it and everything inside it, until a DPI change moves it.
void KeepLayoutDpi(HWND window);
// The window is going: the DPI kept on it goes too.
void ForgetLayoutDpi(HWND window);

// The DPI `window` is laid out for: the one kept on its top-level window (from its creation, and
// from each DPI change on the one it was moved to), otherwise the system's answer for the window,
// otherwise the system's DPI (null: the system's DPI).
UINT DpiOf(HWND window);
// `designPixels` at 96 DPI, scaled to `dpi` (rounded to the nearest pixel).
int Scale(int designPixels, UINT dpi);
// The same, for `window`'s DPI.
int ScaleFor(HWND window, int designPixels);
// A system metric (SM_CXSMICON, ...) at `dpi`: the system's own value for that DPI.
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
// the window was made at, and the dialog fonts it made for other DPIs (deleted with it). Made at
// the window's first DPI change, before the window has followed: the window, its controls and
// fonts are still as they were made for DpiOf(window), the DPI kept since its creation.
class DpiLayout {
 public:
  explicit DpiLayout(HWND window);
  ~DpiLayout();
  DpiLayout(const DpiLayout&) = delete;
  DpiLayout& operator=(const DpiLayout&) = delete;

  // WM_DPICHANGED (wParam: the new DPI; lParam: the suggested window rectangle): everything scaled
  // from the DPI the window was made at to the new one, which is kept on the window. Returns the
  // DPI the window had before.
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
};

}  // namespace dav::ui
