#pragma once
// The short flash of the tray icon after a blocked pop-up: for 700 ms after the last block the
// picture alternates between "BanCircle" and "ScopeOff", at most every 200 ms. The blocking timer
// asks IsFlashing and calls FlashStep on every tick; elapsed times are unsigned 32-bit differences
// of the millisecond tick, so they stay right across the counter's wrap.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/Clock.h"

namespace dav {

// Picture keys the flash shows (the tray's image list, also shown by the alert window).
inline constexpr std::wstring_view kBanCirclePicture = L"BanCircle";
inline constexpr std::wstring_view kScopeOffPicture = L"ScopeOff";

class BlockedFlash {
 public:
  // setTrayIcon: the tray's SetTrayIcon, which also updates the alert window's picture.
  using SetTrayIcon = std::function<void(std::wstring_view imageKey)>;

  static constexpr std::uint32_t kFlashDuration = 700;
  static constexpr std::uint32_t kFlashInterval = 200;

  BlockedFlash(const Clock& clock, SetTrayIcon setTrayIcon);

  // Starts (or restarts) the flash and shows "BanCircle".
  void StartBlockedFlash();
  // True until more than 700 ms have passed since the last start. A flash that has once been seen
  // ended stays ended until the next start, so a tick counter that comes round again (after about
  // 49.7 days) cannot bring it back.
  bool IsFlashing();
  // Switches the picture when more than 200 ms have passed since the last switch.
  void FlashStep();

 private:
  const Clock& clock_;
  SetTrayIcon setTrayIcon_;
  std::uint32_t m_FlashStart = 0;
  std::uint32_t m_FlashDuration = kFlashDuration;
  std::uint32_t m_FlashInterval = kFlashInterval;
  bool m_FlashPhase = false;  // not reset between flashes
  std::uint32_t m_LastFlip = 0;
  bool running_ = false;
};

}  // namespace dav
