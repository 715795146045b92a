#include "engine/positioner/BrowserPositioner.h"

namespace dav {

namespace {
void ChangeBar(bool& shown, bool bVisible, std::int32_t barHeight, std::int32_t& lHeight) {
  if (bVisible == shown) return;
  lHeight += bVisible ? barHeight : -barHeight;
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
