/*
 * Plain arithmetic on screen coordinates and twips, with no window or settings access.
 */
#include "engine/alerts/AlertPlacement.h"

namespace dav {

// Example: a work area with right 1920 and bottom 1040 and a 300 by 100 window gives (1020, 840).
ScreenPoint AlertStartPosition(const ScreenRect& workArea, int width, int height) {
  return {workArea.right - 3 * width, workArea.bottom - 2 * height};
}

// Example: a pointer at (500, 400) that grabbed 20 right of and 10 below the corner gives (480,
// 390).
ScreenPoint DragPosition(ScreenPoint cursor, ScreenPoint grabOffset) {
  return {cursor.x - grabOffset.x, cursor.y - grabOffset.y};
}

std::int64_t PixelsToTwips(int pixels, unsigned dpi) {
  // A dpi of 0 falls back to 15 twips per pixel. Otherwise integer division drops the fraction:
  // 100 DPI gives 14, so 10 pixels are 140 twips.
  const std::int64_t twipsPerPixel = dpi == 0 ? 15 : kTwipsPerInch / static_cast<std::int64_t>(dpi);
  return static_cast<std::int64_t>(pixels) * twipsPerPixel;
}

}  // namespace dav
