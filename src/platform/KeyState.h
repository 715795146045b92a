#pragma once
// Whether a key is held down right now, whichever program has the keyboard focus.
namespace dav {

class KeyState {
 public:
  virtual ~KeyState() = default;
  // virtualKey is a Windows virtual-key code (16 Shift, 17 Control, 113 F2, 123 F12, ...).
  // True when the key is down now or was pressed since the previous query (the system's
  // asynchronous key state is non-zero). Code 0 means "no key" and is never down.
  virtual bool IsKeyDown(int virtualKey) const = 0;
};

}  // namespace dav
