#pragma once
// Everything that tells the user a pop-up was blocked: the sound, then the tray flash. The alert
// window follows the flash: the blocking timer shows it on every flashing tick when the user wants
// it (ShowAlertWindowDuringFlash), and the tray's SetTrayIcon gives it the flash's picture.
#include "engine/alerts/BlockedFlash.h"
#include "engine/alerts/BlockedSound.h"

namespace dav {

class PopupAlerts {
 public:
  PopupAlerts(const AppSettings& settings, BlockedSound& sound, BlockedFlash& flash);

  // Called for every blocked pop-up. A failing sound does not keep the flash from starting.
  void PopUpWasBlocked();

  // "chkShowBlockedPopupForm" (default 1) is 1; a stored value that is not a number counts as 0.
  bool ShowAlertWindowDuringFlash() const;

 private:
  const AppSettings& settings_;
  BlockedSound& sound_;
  BlockedFlash& flash_;
};

}  // namespace dav
