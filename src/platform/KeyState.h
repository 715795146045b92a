#pragma once
// Whether a key is held down right now, whichever program has the keyboard focus.
namespace dav {

class KeyState {
 public:
  virtual ~KeyState() = default;
  // virtualKey is a Windows virtual-key code (16 Shift, 17 Control, 113 F2, 123 F12, ...).
  virtual bool IsKeyDown(int virtualKey) const = 0;
};

}  // namespace dav
