#include "engine/alerts/BlockedFlash.h"

#include "platform/TickPath.h"

namespace dav {

BlockedFlash::BlockedFlash(const Clock& clock, SetTrayIcon setTrayIcon)
    : clock_(clock), setTrayIcon_(std::move(setTrayIcon)) {}

void BlockedFlash::StartBlockedFlash() {
  m_FlashStart = clock_.TickCount();
  m_FlashInterval = kFlashInterval;
  m_FlashDuration = kFlashDuration;
  running_ = true;
  setTrayIcon_(kBanCirclePicture);
}

DAV_TICK_PATH bool BlockedFlash::IsFlashing() {
  if (!running_) return false;
  const std::uint32_t elapsed = clock_.TickCount() - m_FlashStart;
  if (elapsed <= m_FlashDuration) return true;
  running_ = false;
  return false;
}

void BlockedFlash::FlashStep() {
  const std::uint32_t now = clock_.TickCount();
  if (now - m_LastFlip <= m_FlashInterval) return;
  m_LastFlip = now;
  m_FlashPhase = !m_FlashPhase;
  setTrayIcon_(m_FlashPhase ? kBanCirclePicture : kScopeOffPicture);
}

}  // namespace dav
