#pragma once
// The desktop's windows as the blocking engine sees them: other programs' windows found, read,
// hidden and asked to close. Every call tolerates a handle that is 0 or has already gone: it then
// gives the neutral answer (0, empty text, false) and changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dav {

// A window handle as a 32-bit value (the significant part of every window handle).
using WindowHandle = std::uint32_t;

// A window's place and size on the screen, in pixels.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowRect&) const = default;
};

struct WindowThreadProcess {
  std::uint32_t threadId = 0;
  std::uint32_t processId = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The next window after `after` (0: the first) among the children of `parent` (0: the
  // top-level windows), in stacking order from the top, whose class is `className` (empty: any
  // class; class names match without regard to case). 0 when there is none.
  virtual WindowHandle FindWindowAfter(WindowHandle parent, WindowHandle after,
                                       std::wstring_view className) const = 0;
  // The topmost child of the window, and the window below a window among its siblings.
  virtual WindowHandle FirstChild(WindowHandle window) const = 0;
  virtual WindowHandle NextSibling(WindowHandle window) const = 0;
  // The parent of a child window or the owner of a top-level window.
  virtual WindowHandle Parent(WindowHandle window) const = 0;

  virtual std::wstring ClassName(WindowHandle window) const = 0;
  // The window's title text, as the system keeps it (no message reaches the window's program).
  virtual std::wstring Caption(WindowHandle window) const = 0;
  virtual std::uint32_t Style(WindowHandle window) const = 0;
  // Shown on the screen: the window and all its ancestors carry the visible style.
  virtual bool IsVisible(WindowHandle window) const = 0;
  virtual bool Exists(WindowHandle window) const = 0;
  virtual WindowThreadProcess ThreadProcess(WindowHandle window) const = 0;
  // The full path of the program file of a process, or empty when the process cannot be opened.
  virtual std::wstring ProcessImagePath(std::uint32_t processId) const = 0;

  // A control's text asked of its program (WM_GETTEXTLENGTH, then WM_GETTEXT); empty when the
  // program does not answer in time.
  virtual std::wstring ControlText(WindowHandle window) = 0;
  // Posts WM_CLOSE and returns at once; false when the message could not be posted.
  virtual bool PostClose(WindowHandle window) = 0;

  virtual std::optional<WindowRect> Bounds(WindowHandle window) const = 0;
  // Hides the window, shrinks it to 1x1 pixel at 0,0 and moves it to the bottom of the stack.
  virtual void HideAtBottom(WindowHandle window) = 0;
  // Shows the window at the top of the stack with the given place and size.
  virtual void ShowAtTop(WindowHandle window, const WindowRect& bounds) = 0;
};

}  // namespace dav
