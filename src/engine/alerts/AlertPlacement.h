#pragma once
// Where the "pop-up blocked" window sits: its starting place near the lower right corner of the
// work area, the place a drag puts it, and its position in twips as the settings keep it.
#include <cstdint>

namespace dav {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// One inch is 1440 twips.
inline constexpr int kTwipsPerInch = 1440;

// The window's top-left corner when it loads: three of its own widths left of the work area's
// right edge and two of its own heights above the work area's bottom edge.
ScreenPoint AlertStartPosition(const ScreenRect& workArea, int width, int height);

// The window's top-left corner while it is dragged: the point under the pointer stays the one the
// drag started on (`grabOffset`, the pointer's distance from the window's corner at the start).
ScreenPoint DragPosition(ScreenPoint cursor, ScreenPoint grabOffset);

// Pixels at `dpi` in twips, the whole twips per pixel as the Basic runtime counts them (15 at
// 96 DPI, 10 at 144 DPI).
std::int64_t PixelsToTwips(int pixels, unsigned dpi);

}  // namespace dav
