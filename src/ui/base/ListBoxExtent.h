#pragma once
// A list box scrolls sideways only as far as it is told: after filling it (and after its font
// changes), FitListBoxExtent tells it the width of its widest line, so a line longer than the box
// can be read by scrolling instead of being cut off.
#include <windows.h>

namespace dav::ui {

void FitListBoxExtent(HWND list);

}  // namespace dav::ui
