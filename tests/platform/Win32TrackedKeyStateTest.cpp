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
  SendInput(1, &input, sizeof input);
}

// Sends the key going down or up until the state shows it (20 s at most). Wine hands raw input
// out only while some window of the desktop is in the foreground, which the tests running beside
// this one take and give back; so a window of this test is brought forward and the key sent again
// every second. While the state shows the key up it does not ask the system: only raw input can
// turn it down.
bool SendUntilSeen(const Win32TrackedKeyState& keys, int virtualKey, bool down) {
  const HWND window = CreateWindowExW(0, L"STATIC", L"Key state test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                      200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  bool seen = false;
  for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
    if (window) SetForegroundWindow(window);
    SendKey(virtualKey, down);
    seen = WaitUntil([&] { return keys.IsKeyDown(virtualKey) == down; }, std::chrono::seconds(1));
  }
  if (window) DestroyWindow(window);
  return seen;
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
  EXPECT_TRUE(SendUntilSeen(keys, kF2, true));
  EXPECT_TRUE(SendUntilSeen(keys, kF2, false));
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
      EXPECT_TRUE(SendUntilSeen(later, kF2, true));
      EXPECT_TRUE(SendUntilSeen(later, kF2, false));
    }
    EXPECT_EQ(RegisteredKeyboards(), 0u);
  }
  EXPECT_EQ(RegisteredKeyboards(), 0u);
}

}  // namespace
}  // namespace dav
