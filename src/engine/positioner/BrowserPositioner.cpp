#include "engine/positioner/BrowserPositioner.h"

#include <algorithm>
#include <limits>

namespace dav {

namespace {
// The height comes from the page, so it can lie anywhere in the 32-bit range: the sum is formed in
// 64 bits and held at the range's ends instead of wrapping around.
void ChangeBar(bool& shown, bool bVisible, std::int32_t barHeight, std::int32_t& lHeight) {
  if (bVisible == shown) return;
  const std::int64_t sum = std::int64_t{lHeight} + (bVisible ? barHeight : -barHeight);
  lHeight = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
  shown = bVisible;
}
}  // namespace

void cBrowserPositioner::SetStatusBarVisible(bool bVisible) {
  ChangeBar(HasStatusBar, bVisible, kStatusBarHeight, lHeight);
}

void cBrowserPositioner::SetToolbarVisible(bool bVisible) {
  ChangeBar(HasToolbar, bVisible, kToolbarHeight, lHeight);
}

void cBrowserPositioner::SetMenuBarVisible(bool bVisible) {
  ChangeBar(HasMenuBar, bVisible, kMenuBarHeight, lHeight);
}

void cBrowserPositioner::setAllToolBarsVisibility(bool bVisible) {
  SetMenuBarVisible(bVisible);
  SetToolbarVisible(bVisible);
  SetStatusBarVisible(bVisible);
}

void ResetPositioner(cBrowserPositioner& positioner) {
  positioner.lHeight = 0;
  positioner.lLeft = 0;
  positioner.lTop = 0;
  positioner.lWidth = 0;
}

}  // namespace dav
