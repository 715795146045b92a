#include "engine/alerts/PopupAlerts.h"

#include <exception>

namespace dav {

PopupAlerts::PopupAlerts(const AppSettings& settings, BlockedSound& sound, BlockedFlash& flash)
    : settings_(settings), sound_(sound), flash_(flash) {}

void PopupAlerts::PopUpWasBlocked() {
  try {
    sound_.PlayBlockedSound();
  } catch (const std::exception&) {
    // The announcement goes on without its sound.
  }
  flash_.StartBlockedFlash();
}

bool PopupAlerts::ShowAlertWindowDuringFlash() const {
  try {
    return settings_.Number(setting::ChkShowBlockedPopupForm) == 1;
  } catch (const RuntimeError&) {
    return false;
  }
}

}  // namespace dav
