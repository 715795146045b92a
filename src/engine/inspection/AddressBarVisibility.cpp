#include "engine/inspection/AddressBarVisibility.h"

#include "engine/inspection/BrowserWindowClasses.h"

namespace dav {

std::wstring StyleText(std::uint32_t style) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[style & 0xF]);
    style >>= 4;
  } while (style != 0);
  return text;
}

bool IEHasNoAddressBar(const WindowSystem& windows, WindowHandle lmainhwnd) {
  if (lmainhwnd == 0) return false;  // the children of "no window" would be the top-level windows
  const WindowHandle firstChild = windows.FindWindowAfter(lmainhwnd, 0, {});
  if (firstChild == 0) return false;
  const std::wstring className = windows.ClassName(firstChild);
  return std::wstring_view(className).substr(0, kIEToolbarHostClass.size()) == kIEToolbarHostClass &&
         !windows.IsVisible(firstChild);
}

bool NNHasNoAddressBar(const WindowSystem& windows, WindowHandle lmainhwnd) {
  // A frame without children has no chain to walk. (Searching from handle 0 would walk the
  // top-level windows instead and judge some other browser window.)
  if (lmainhwnd == 0) return false;
  const WindowHandle firstChild = windows.FindWindowAfter(lmainhwnd, 0, {});
  if (firstChild == 0) return false;
  const WindowHandle bar = FindChildWithStyle(windows, firstChild, kNetscapeAddressBarStyleText);
  return bar != 0 && !windows.IsVisible(bar);
}

WindowHandle FindChildWithStyle(const WindowSystem& windows, WindowHandle start,
                                std::wstring_view styleText) {
  WindowHandle position = start;
  while (position != 0) {
    position = windows.FindWindowAfter(position, 0, kMozillaWindowClass);
    if (position != 0 && StyleText(windows.Style(position)) == styleText) return position;
  }
  return 0;
}

}  // namespace dav
