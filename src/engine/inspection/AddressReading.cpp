#include "engine/inspection/AddressReading.h"

#include <cstdint>
#include <vector>

#include "engine/inspection/BrowserWindowClasses.h"

namespace dav {

namespace {
constexpr std::uint32_t kLongestWaitInWholeSeconds = 12;
}  // namespace

std::wstring WindowText(WindowSystem& windows, WindowHandle window_hwnd) {
  if (window_hwnd == 0) return {};
  return windows.ControlText(window_hwnd);
}

std::wstring NSAddressBarURL(WindowSystem& windows, WindowHandle window_hwnd) {
  if (windows.ClassName(window_hwnd) == kEditClass) return WindowText(windows, window_hwnd);

  std::vector<WindowHandle> children;
  for (WindowHandle child = windows.FirstChild(window_hwnd); child != 0;
       child = windows.NextSibling(child)) {
    children.push_back(child);
  }
  for (const WindowHandle child : children) {
    std::wstring address = NSAddressBarURL(windows, child);
    if (!address.empty()) return address;
  }
  return {};
}

void HideWindow(WindowSystem& windows, WindowHandle window) { windows.HideAtBottom(window); }

std::wstring GetURLFromHandle(const AddressWait& wait, std::wstring_view targetString,
                              WindowHandle aHwnd) {
  const std::uint32_t start = wait.clock.TickCount();
  if (targetString != kMozillaWindowClass) return {};
  HideWindow(wait.windows, aHwnd);

  const auto wholeSecondsWaited = [&] {
    return static_cast<std::uint32_t>(wait.clock.TickCount() - start) / 1000;  // wrap-safe
  };
  std::wstring address;
  wait.runMessageLoop();
  for (;;) {
    if (!address.empty() || wholeSecondsWaited() > kLongestWaitInWholeSeconds) return address;
    address = NSAddressBarURL(wait.windows, aHwnd);
    if (!address.empty()) continue;
    if (wait.waitForMessages) wait.waitForMessages(kPauseBetweenAddressReadsMs);
    wait.runMessageLoop();
  }
}

}  // namespace dav
