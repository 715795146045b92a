#pragma once
// The desktop's windows through the Windows user-interface functions.
#include <windows.h>

#include <cstddef>
#include <map>

#include "platform/WindowSystem.h"

namespace dav {

// The full window handle for a 32-bit handle value (window handles are 32-bit significant and
// sign-extended on 64-bit Windows), and back.
HWND ToHwnd(WindowHandle handle);
WindowHandle FromHwnd(HWND hwnd);

class Win32WindowSystem final : public WindowSystem {
 public:
  WindowHandle FindWindowAfter(WindowHandle parent, WindowHandle after,
                               std::wstring_view className) const override;
  WindowHandle FirstChild(WindowHandle window) const override;
  WindowHandle NextSibling(WindowHandle window) const override;
  WindowHandle Parent(WindowHandle window) const override;
  std::wstring ClassName(WindowHandle window) const override;
  std::wstring Caption(WindowHandle window) const override;
  std::uint32_t Style(WindowHandle window) const override;
  bool IsVisible(WindowHandle window) const override;
  bool Exists(WindowHandle window) const override;
  WindowThreadProcess ThreadProcess(WindowHandle window) const override;
  std::wstring ProcessImagePath(std::uint32_t processId) const override;
  std::wstring ControlText(WindowHandle window) override;
  bool PostClose(WindowHandle window) override;
  std::optional<WindowRect> Bounds(WindowHandle window) const override;
  // HideAtBottom remembers where the window was until ShowAtTop puts it somewhere again.
  void HideAtBottom(WindowHandle window) override;
  void ShowAtTop(WindowHandle window, const WindowRect& bounds) override;

  // Shows every window this object hid and nothing has put back since, where it was before, as
  // far as it still exists (one whose close was asked but refused, one whose address wait the
  // program's end cut short). For the program's end: no other program's window stays hidden.
  void RestoreHiddenWindows();
  std::size_t HiddenWindowCount() const { return hidden_.size(); }

 private:
  std::map<WindowHandle, WindowRect> hidden_;
};

}  // namespace dav
