#include "ui/base/Dpi.h"

#include <commctrl.h>

#include <algorithm>

namespace dav::ui {

namespace {

// The DPI a top-level window is laid out for (made at, or last moved to), kept on the window for
// its controls and pictures.
constexpr wchar_t kDpiProperty[] = L"DavOdAveduze.Dpi";
// The dialog font made for that DPI, kept on each dialog inside it.
constexpr wchar_t kFontProperty[] = L"DavOdAveduze.DialogFont";

// SetDialogDpiChangeBehavior came with Windows 10 1703, where the dialog manager began to scale
// dialogs by itself (per-monitor awareness v2); on 1607 there is nothing of the kind to turn off,
// so it is looked up once rather than imported.
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
constexpr int kDialogManagerScalingOff = 0x1 | 0x2 | 0x4 | 0x8;  // DDC_DISABLE_ALL and the rest

WindowDpiQuery& CurrentWindowDpiQuery() {
  static WindowDpiQuery query;
  return query;
}

UINT AskWindowDpi(HWND window) {
  const WindowDpiQuery& query = CurrentWindowDpiQuery();
  return query ? query(window) : GetDpiForWindow(window);
}

UINT SystemDpi() {
  const UINT dpi = GetDpiForSystem();
  return dpi > 0 ? dpi : kDesignDpi;
}

bool IsDialog(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return lstrcmpW(className, L"#32770") == 0;
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  return lstrcmpiW(className, name) == 0;
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

RECT Scaled(const RECT& rect, UINT to, UINT from) {
  const auto scale = [&](LONG value) { return MulDiv(value, static_cast<int>(to), static_cast<int>(from)); };
  return {scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}

// A control's place in its parent's client area; for a combo box its full height, list included,
// which is what its size means.
RECT PlaceOf(HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  if (IsClass(control, WC_COMBOBOXW)) {
    RECT dropped{};
    if (SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped))) {
      place.bottom = place.top + std::max(place.bottom - place.top, dropped.bottom - dropped.top);
    }
  }
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

BOOL CALLBACK RescaleListViewsBelow(HWND child, LPARAM dpis) {
  if (IsClass(child, WC_LISTVIEWW)) RescaleListViewColumns(child, LOWORD(dpis), HIWORD(dpis));
  return TRUE;
}

}  // namespace

WindowDpiQuery ReplaceWindowDpiQuery(WindowDpiQuery query) {
  WindowDpiQuery previous = std::move(CurrentWindowDpiQuery());
  CurrentWindowDpiQuery() = std::move(query);
  return previous;
}

void KeepLayoutDpi(HWND window) {
  const UINT dpi = AskWindowDpi(window);
  SetPropW(window, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dpi > 0 ? dpi : SystemDpi())));
}

void ForgetLayoutDpi(HWND window) { RemovePropW(window, kDpiProperty); }

UINT DpiOf(HWND window) {
  if (!window) return SystemDpi();
  const HWND root = GetAncestor(window, GA_ROOT);
  if (const auto kept = reinterpret_cast<UINT_PTR>(GetPropW(root ? root : window, kDpiProperty))) {
    return static_cast<UINT>(kept);
  }
  const UINT dpi = AskWindowDpi(window);
  return dpi > 0 ? dpi : SystemDpi();
}

int Scale(int designPixels, UINT dpi) { return MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi); }

int ScaleFor(HWND window, int designPixels) { return Scale(designPixels, DpiOf(window)); }

int MetricForDpi(int index, UINT dpi) { return GetSystemMetricsForDpi(index, dpi); }

int SmallIconSizeFor(HWND window) { return MetricForDpi(SM_CXSMICON, DpiOf(window)); }

int LargeIconSizeFor(HWND window) { return MetricForDpi(SM_CXICON, DpiOf(window)); }

void RescaleListViewColumns(HWND listView, UINT oldDpi, UINT newDpi) {
  if (oldDpi == 0 || oldDpi == newDpi) return;
  const HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int column = 0; column < columns; ++column) {
    const int width = static_cast<int>(SendMessageW(listView, LVM_GETCOLUMNWIDTH, column, 0));
    SendMessageW(listView, LVM_SETCOLUMNWIDTH, column, MulDiv(width, static_cast<int>(newDpi), static_cast<int>(oldDpi)));
  }
}

HFONT MovedDialogFont(HWND dialog) { return static_cast<HFONT>(GetPropW(dialog, kFontProperty)); }

void PrepareForDpiChanges(HWND dialog) {
  static const auto setBehavior = reinterpret_cast<SetDialogDpiChangeBehaviorFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")));
  if (setBehavior) setBehavior(dialog, kDialogManagerScalingOff, kDialogManagerScalingOff);
}

// ---- DpiLayout -------------------------------------------------------------------------------

DpiLayout::DpiLayout(HWND window) : window_(window), designDpi_(DpiOf(window)), dpi_(designDpi_) {
  if (IsDialog(window_)) dialogFonts_.emplace_back(window_, FontOf(window_));
  EnumChildWindows(window_, &DpiLayout::RecordControl, reinterpret_cast<LPARAM>(this));
}

DpiLayout::~DpiLayout() {
  for (const auto& [dialog, design] : dialogFonts_) {
    if (IsWindow(dialog)) RemovePropW(dialog, kFontProperty);
  }
  for (const auto& [design, scaled] : fonts_) {
    if (scaled != design) DeleteObject(scaled);
  }
}

BOOL CALLBACK DpiLayout::RecordControl(HWND control, LPARAM layout) {
  reinterpret_cast<DpiLayout*>(layout)->Record(control);
  return TRUE;
}

// The controls of the dialogs inside the window (a control's own parts, such as a list view's
// header, follow their control), and the dialogs with their fonts.
void DpiLayout::Record(HWND control) {
  if (IsDialog(control) &&
      std::none_of(dialogFonts_.begin(), dialogFonts_.end(), [&](const auto& entry) { return entry.first == control; })) {
    dialogFonts_.emplace_back(control, FontOf(control));
  }
  const HWND parent = GetParent(control);
  if (!IsDialog(parent)) return;
  if (std::any_of(controls_.begin(), controls_.end(), [&](const Control& c) { return c.window == control; })) return;
  const HFONT dialogFont = FontOf(parent);
  const HFONT font = FontOf(control);
  // Where the window has been moved already, the dialog font shown now stands for its design.
  HFONT designFont = nullptr;
  for (const auto& [design, scaled] : fonts_) {
    if (font == scaled) designFont = design;
  }
  if (!designFont && font && font == dialogFont) designFont = font;
  controls_.push_back({control, Scaled(PlaceOf(control), designDpi_, dpi_), designFont});
}

HFONT DpiLayout::FontAt(HFONT designFont, UINT dpi) {
  if (!designFont || dpi == designDpi_) return designFont;
  auto& scaled = fonts_[designFont];
  if (!scaled) {
    LOGFONTW font{};
    if (!GetObjectW(designFont, sizeof font, &font)) return designFont;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(designDpi_));
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(designDpi_));
    scaled = CreateFontIndirectW(&font);
    if (!scaled) return designFont;
  }
  return scaled;
}

UINT DpiLayout::Apply(WPARAM wParam, LPARAM lParam) {
  const UINT oldDpi = dpi_;
  const UINT newDpi = LOWORD(wParam);
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
    SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (newDpi == 0 || newDpi == oldDpi) return oldDpi;

  // Controls made since the last change join at the DPI they were made for.
  EnumChildWindows(window_, &DpiLayout::RecordControl, reinterpret_cast<LPARAM>(this));
  std::map<HFONT, HFONT> oldFonts;
  oldFonts.swap(fonts_);
  dpi_ = newDpi;
  SetPropW(window_, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(newDpi)));

  for (const auto& [dialog, design] : dialogFonts_) {
    if (!IsWindow(dialog) || !design) continue;
    const HFONT font = FontAt(design, newDpi);
    if (font != design) {
      SetPropW(dialog, kFontProperty, font);
    } else {
      RemovePropW(dialog, kFontProperty);
    }
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (const Control& control : controls_) {
    if (!IsWindow(control.window)) continue;
    if (control.designFont) {
      SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontAt(control.designFont, newDpi)), FALSE);
    }
    const RECT place = Scaled(control.designRect, newDpi, designDpi_);
    SetWindowPos(control.window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The fonts of the DPI left are no longer shown anywhere.
  for (const auto& [design, scaled] : oldFonts) {
    if (scaled != design) DeleteObject(scaled);
  }
  controls_.erase(std::remove_if(controls_.begin(), controls_.end(), [](const Control& c) { return !IsWindow(c.window); }),
                  controls_.end());
  EnumChildWindows(window_, &RescaleListViewsBelow, MAKELPARAM(oldDpi, newDpi));
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return oldDpi;
}

void DpiLayout::RestoreDesignFonts() {
  for (const auto& [dialog, design] : dialogFonts_) {
    if (!IsWindow(dialog)) continue;
    RemovePropW(dialog, kFontProperty);
    if (design) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(design), FALSE);
  }
  for (const Control& control : controls_) {
    if (IsWindow(control.window) && control.designFont) {
      SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(control.designFont), FALSE);
    }
  }
}

}  // namespace dav::ui
