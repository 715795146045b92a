#pragma once
// The program's key state: the keyboard's raw input, received also while other programs have the
// focus, keeps a KeyboardTracker up to date, so that looking at a hotkey at every tick of the
// blocking timer asks the system nothing while no key is held. Until Follow succeeds (or when the
// system refuses raw input) every look asks the system, as Win32KeyState does.
//
// Raw input comes as WM_INPUT to a message-only window of its own on the thread that called
// Follow; it is handled by that thread's message loop before any WM_TIMER, so the blocking
// timer's tick always sees the keys as they are.
#include <windows.h>

#include "platform/KeyState.h"
#include "platform/KeyboardTracker.h"
#include "platform/win32/Win32Platform.h"

namespace dav {

class Win32TrackedKeyState final : public KeyState {
 public:
  Win32TrackedKeyState() = default;
  ~Win32TrackedKeyState() override;
  Win32TrackedKeyState(const Win32TrackedKeyState&) = delete;
  Win32TrackedKeyState& operator=(const Win32TrackedKeyState&) = delete;

  // Starts following the keyboard (keys held at this moment count as held). False when the
  // system refused; looks then ask the system.
  bool Follow();
  bool Following() const { return window_ != nullptr; }

  bool IsKeyDown(int virtualKey) const override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnRawInput(HRAWINPUT input);
  void StopFollowing();

  HWND window_ = nullptr;
  mutable KeyboardTracker tracker_;
  Win32KeyState system_;  // the looks while not following
};

}  // namespace dav
