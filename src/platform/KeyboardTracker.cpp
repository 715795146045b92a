#include "platform/KeyboardTracker.h"

#include "platform/TickPath.h"

namespace dav {

namespace {
constexpr int kKeyCount = 256;
bool Valid(int virtualKey) { return virtualKey > 0 && virtualKey < kKeyCount; }
}  // namespace

DAV_TICK_PATH int KeyboardTracker::CommonCode(int virtualKey, bool& rightHand) {
  // VK_LSHIFT..VK_RMENU (160-165) pair up as VK_SHIFT, VK_CONTROL, VK_MENU (16-18).
  if (virtualKey >= 160 && virtualKey <= 165) {
    rightHand = rightHand || (virtualKey % 2) == 1;
    return 16 + (virtualKey - 160) / 2;
  }
  return virtualKey;
}

void KeyboardTracker::KeyDown(int virtualKey, bool rightHand) {
  const int code = CommonCode(virtualKey, rightHand);
  if (!Valid(code)) return;
  held_.set(static_cast<std::size_t>(code + (rightHand ? kKeyCount : 0)));
  pressedSince_.set(static_cast<std::size_t>(code));
}

void KeyboardTracker::KeyUp(int virtualKey, bool rightHand) {
  const int code = CommonCode(virtualKey, rightHand);
  if (!Valid(code)) return;
  held_.reset(static_cast<std::size_t>(code + (rightHand ? kKeyCount : 0)));
}

void KeyboardTracker::Seed(int virtualKey) {
  bool rightHand = false;
  const int code = CommonCode(virtualKey, rightHand);
  if (Valid(code)) held_.set(static_cast<std::size_t>(code));
}

DAV_TICK_PATH bool KeyboardTracker::IsKeyDown(int virtualKey, SystemLook systemLook) {
  bool rightHand = false;
  const int code = CommonCode(virtualKey, rightHand);
  if (!Valid(code)) return false;
  const auto left = static_cast<std::size_t>(code);
  const auto right = static_cast<std::size_t>(code + kKeyCount);
  const bool pressed = pressedSince_.test(left);
  pressedSince_.reset(left);
  if (!held_.test(left) && !held_.test(right)) return pressed;
  if (systemLook != nullptr && systemLook(code)) return true;
  // Its coming up was not reported.
  held_.reset(left);
  held_.reset(right);
  return pressed;
}

}  // namespace dav
