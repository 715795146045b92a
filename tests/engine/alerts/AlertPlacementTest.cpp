#include "engine/alerts/AlertPlacement.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

TEST(AlertPlacementTest, StartsThreeWidthsLeftAndTwoHeightsUpFromTheWorkAreasCorner) {
  struct Case {
    ScreenRect workArea;
    int width, height;
    ScreenPoint expected;
  } cases[] = {
      {{0, 0, 1024, 738}, 40, 40, {904, 658}},           // taskbar below: the work area ends above it
      {{1920, 0, 3840, 1040}, 60, 60, {3660, 920}},      // the tray's monitor right of the primary one
      {{-1280, 100, 0, 1024}, 48, 50, {-144, 924}},      // a monitor left of the primary one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlertStartPosition(c.workArea, c.width, c.height), c.expected) << c.workArea.right;
  }
}

TEST(AlertPlacementTest, ADragKeepsThePointUnderThePointer) {
  EXPECT_EQ(DragPosition({500, 400}, {12, 7}), (ScreenPoint{488, 393}));
  EXPECT_EQ(DragPosition({5, 3}, {12, 7}), (ScreenPoint{-7, -4}));
}

TEST(AlertPlacementTest, TwipsCountWholeTwipsPerPixel) {
  struct Case {
    int pixels;
    unsigned dpi;
    std::int64_t twips;
  } cases[] = {{904, 96, 13560}, {904, 144, 9040}, {-7, 96, -105}, {100, 120, 1200}, {0, 96, 0}};
  for (const Case& c : cases) EXPECT_EQ(PixelsToTwips(c.pixels, c.dpi), c.twips) << c.pixels << "@" << c.dpi;
}

}  // namespace
}  // namespace dav
