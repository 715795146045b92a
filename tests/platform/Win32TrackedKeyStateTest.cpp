// The key state followed from raw keyboard input, against the system's own input: a key pressed
// through the system's input queue reaches the state through the message loop alone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win32/Win32TrackedKeyState.h"
#include "wine/WaitUntil.h"

namespace dav {
namespace {

using testing::WaitUntil;

constexpr int kF2 = VK_F2;

void SendKey(int virtualKey, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtualKey);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

UINT RegisteredKeyboards() {
  UINT count = 0;
  GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE));
  return count;
}

TEST(Win32TrackedKeyStateTest, AKeyPressedAndLetGoReachesTheStateThroughTheMessageLoop) {
  Win32TrackedKeyState keys;
  ASSERT_TRUE(keys.Follow());
  EXPECT_FALSE(keys.IsKeyDown(kF2));
  SendKey(kF2, true);
  // While the state shows the key up it does not ask the system: only the raw input can turn it.
  EXPECT_TRUE(WaitUntil([&] { return keys.IsKeyDown(kF2); }, std::chrono::seconds(20)));
  SendKey(kF2, false);
  EXPECT_TRUE(WaitUntil([&] { return !keys.IsKeyDown(kF2); }, std::chrono::seconds(20)));
  EXPECT_FALSE(keys.IsKeyDown(0));
}

TEST(Win32TrackedKeyStateTest, TheRegistrationGoesWithItsOwnerAndLeavesAnotherOnesInPlace) {
  ASSERT_EQ(RegisteredKeyboards(), 0u);
  {
    Win32TrackedKeyState keys;
    ASSERT_TRUE(keys.Follow());
    EXPECT_EQ(RegisteredKeyboards(), 1u);
    {
      auto earlier = std::make_unique<Win32TrackedKeyState>();
      ASSERT_TRUE(earlier->Follow());
      Win32TrackedKeyState later;
      ASSERT_TRUE(later.Follow());  // takes the process's keyboard from `earlier`
      earlier.reset();
      EXPECT_EQ(RegisteredKeyboards(), 1u) << "the later one's registration stays";
      SendKey(kF2, true);
      EXPECT_TRUE(WaitUntil([&] { return later.IsKeyDown(kF2); }, std::chrono::seconds(20)));
      SendKey(kF2, false);
      EXPECT_TRUE(WaitUntil([&] { return !later.IsKeyDown(kF2); }, std::chrono::seconds(20)));
    }
    EXPECT_EQ(RegisteredKeyboards(), 0u);
  }
  EXPECT_EQ(RegisteredKeyboards(), 0u);
}

}  // namespace
}  // namespace dav
