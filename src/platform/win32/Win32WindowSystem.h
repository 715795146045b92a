#pragma once
// The desktop's windows through the Windows user-interface functions.
#include <windows.h>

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
  void HideAtBottom(WindowHandle window) override;
  void ShowAtTop(WindowHandle window, const WindowRect& bounds) override;
};

}  // namespace dav
