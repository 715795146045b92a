#pragma once
// The window geometry and browser bars that a web page asked for when it opened a pop-up, kept
// for the history entry or for opening the pop-up again. Adding a bar makes room for it by growing
// the height by the bar's fixed allowance.
#include <cstdint>

namespace dav {

class cBrowserPositioner {
 public:
  // Heights, in screen pixels, that each bar adds to the window.
  static constexpr std::int32_t kStatusBarHeight = 20;
  static constexpr std::int32_t kMenuBarHeight = 22;
  static constexpr std::int32_t kToolbarHeight = 80;  // a band of 36, the address and links rows

  // Each of these changes the height only when the bar's state actually changes. A height at the
  // ends of the 32-bit range stays there rather than wrapping around.
  void SetStatusBarVisible(bool bVisible);
  void SetToolbarVisible(bool bVisible);
  void SetMenuBarVisible(bool bVisible);
  // Menu bar, toolbars, status bar, in this order.
  void setAllToolBarsVisibility(bool bVisible);

  // Plain properties: setting them directly changes nothing else (the browser's window events).
  bool HasToolbar = false;
  std::int32_t lWidth = 0;
  std::int32_t lHeight = 0;  // includes the bars added through the Set...Visible calls
  std::int32_t lTop = 0;
  std::int32_t lLeft = 0;
  bool HasMenuBar = false;
  bool HasStatusBar = false;
};

// Forgets the geometry of the request just handled; the bar flags stay for the next one.
void ResetPositioner(cBrowserPositioner& positioner);

}  // namespace dav
