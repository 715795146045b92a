#pragma once
// Which keys are held, followed from the keyboard's own reports (a key went down, a key came up)
// rather than asked of the system at every look: an idle program that watches a hotkey then
// costs nothing between key presses.
//
// The reports can miss a key coming up (another desktop had the keyboard when it was let go), so a
// key they show down is confirmed with the system before it counts; a key they show up is not
// asked about. A key pressed and let go between two looks counts as down once, at the next look,
// as the system's asynchronous key state does.
#include <bitset>

namespace dav {

class KeyboardTracker {
 public:
  // The system's own answer: the key is down now (virtual-key code).
  using SystemLook = bool (*)(int virtualKey);

  // A report from the keyboard. `rightHand` tells the two keys of a pair apart (right Control,
  // right Shift, right Alt); the side-specific codes (160-165) count as the pair's common code.
  void KeyDown(int virtualKey, bool rightHand);
  void KeyUp(int virtualKey, bool rightHand);

  // The key is held (by either hand) or was pressed since the previous look at it. Asks
  // `systemLook` only for a key the reports show held. Code 0 and codes outside 1-255 are never
  // down.
  bool IsKeyDown(int virtualKey, SystemLook systemLook);

  // The key is held now, as the system says (for a start: keys held before the reports began).
  void Seed(int virtualKey);

 private:
  static int CommonCode(int virtualKey, bool& rightHand);
  std::bitset<512> held_;          // by code, the right hand's 256 above
  std::bitset<256> pressedSince_;  // went down since the previous look
};

}  // namespace dav
