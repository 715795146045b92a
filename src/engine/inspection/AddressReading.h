#pragma once
// Reading the address a Netscape window shows in its address bar.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/WindowSystem.h"

namespace dav {

// The text of a control, asked of its program; empty for handle 0 or when it has none.
std::wstring WindowText(WindowSystem& windows, WindowHandle window_hwnd);

// Depth-first search below the window (the window itself included) for an "Edit" window with a
// non-empty text, children in stacking order; the empty text when none has one.
std::wstring NSAddressBarURL(WindowSystem& windows, WindowHandle window_hwnd);

// Takes a window off the screen: hidden, 1x1 pixel at 0,0, bottom of the stack.
void HideWindow(WindowSystem& windows, WindowHandle window);

// What the address wait needs besides the windows: the tick counter, one turn of the program's
// message loop (every pending message handled), which lets timer ticks, COM calls and user input
// run inside the wait, and a pause that ends early when a message arrives for the thread
// (MsgWaitForMultipleObjects; empty: no pause).
struct AddressWait {
  WindowSystem& windows;
  const Clock& clock;
  std::function<void()> runMessageLoop;
  std::function<void(std::uint32_t milliseconds)> waitForMessages;
};

// How long the wait pauses between two reads of the address bar.
inline constexpr std::uint32_t kPauseBetweenAddressReadsMs = 20;

// The address of a Netscape pop-up. Only for the target "MozillaWindowClass" (otherwise the empty
// text at once, the window untouched): hides the window, then reads its address bar until it shows
// an address or more than 12 whole seconds have passed. A message-loop turn comes at the start and
// after every read, each read followed by a pause of up to kPauseBetweenAddressReadsMs that ends
// when a message arrives: the loop turns go by time, not by the number of reads, and input is
// handled at once however slowly the pop-up's program answers. The empty text when the bar stayed
// empty. The caller restores or closes the hidden window.
std::wstring GetURLFromHandle(const AddressWait& wait, std::wstring_view targetString,
                              WindowHandle aHwnd);

}  // namespace dav
