#include "platform/win32/Win32TrackedKeyState.h"

#include "platform/TickPath.h"
#include "platform/win32/MessageWindow.h"

namespace dav {

namespace {

constexpr wchar_t kWindowClass[] = L"DavOdAveduzeKeyboard";
constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kKeyboardUsage = 0x06;
constexpr USHORT kRightShiftMakeCode = 0x36;
constexpr int kKeyCount = 256;

DAV_TICK_PATH bool SystemSaysDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// The window that receives this process's keyboard raw input now, or null.
HWND RegisteredKeyboardTarget() {
  UINT count = 0;
  if (GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)) == static_cast<UINT>(-1) ||
      count == 0) {
    return nullptr;
  }
  RAWINPUTDEVICE devices[16]{};
  if (count > 16) count = 16;
  const UINT got = GetRegisteredRawInputDevices(devices, &count, sizeof(RAWINPUTDEVICE));
  if (got == static_cast<UINT>(-1)) return nullptr;
  for (UINT i = 0; i < got; ++i) {
    if (devices[i].usUsagePage == kGenericDesktopPage && devices[i].usUsage == kKeyboardUsage) {
      return devices[i].hwndTarget;
    }
  }
  return nullptr;
}

}  // namespace

Win32TrackedKeyState::~Win32TrackedKeyState() { StopFollowing(); }

bool Win32TrackedKeyState::Follow() {
  if (window_ != nullptr) return true;
  const HWND window = CreateMessageWindow(kWindowClass, &Win32TrackedKeyState::WindowProc, this);
  if (window == nullptr) return false;
  const RAWINPUTDEVICE keyboard{kGenericDesktopPage, kKeyboardUsage, RIDEV_INPUTSINK, window};
  if (!RegisterRawInputDevices(&keyboard, 1, sizeof keyboard)) {
    DestroyMessageWindow(window);
    return false;
  }
  window_ = window;
  // Keys already held when the reports begin.
  for (int key = 1; key < kKeyCount; ++key) {
    if (SystemSaysDown(key)) tracker_.Seed(key);
  }
  return true;
}

void Win32TrackedKeyState::StopFollowing() {
  if (window_ == nullptr) return;
  // Only this object's registration goes: another one may have taken the process's keyboard.
  if (RegisteredKeyboardTarget() == window_) {
    const RAWINPUTDEVICE keyboard{kGenericDesktopPage, kKeyboardUsage, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&keyboard, 1, sizeof keyboard);
  }
  DestroyMessageWindow(window_);
  window_ = nullptr;
}

DAV_TICK_PATH bool Win32TrackedKeyState::IsKeyDown(int virtualKey) const {
  if (window_ == nullptr) return system_.IsKeyDown(virtualKey);
  return tracker_.IsKeyDown(virtualKey, &SystemSaysDown);
}

void Win32TrackedKeyState::OnRawInput(HRAWINPUT input) {
  RAWINPUT raw{};
  UINT size = sizeof raw;
  if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
      raw.header.dwType != RIM_TYPEKEYBOARD) {
    return;
  }
  const RAWKEYBOARD& key = raw.data.keyboard;
  if (key.VKey == 0 || key.VKey >= kKeyCount) return;  // 255: a part of a longer sequence
  const bool rightHand = (key.Flags & RI_KEY_E0) != 0 || key.MakeCode == kRightShiftMakeCode;
  if ((key.Flags & RI_KEY_BREAK) != 0) {
    tracker_.KeyUp(key.VKey, rightHand);
  } else {
    tracker_.KeyDown(key.VKey, rightHand);
  }
}

LRESULT CALLBACK Win32TrackedKeyState::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INPUT) {
    auto* self = MessageWindowOwner<Win32TrackedKeyState>(hwnd);
    if (self != nullptr) self->OnRawInput(reinterpret_cast<HRAWINPUT>(lParam));
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace dav
