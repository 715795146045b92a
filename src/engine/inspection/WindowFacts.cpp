#include "engine/inspection/WindowFacts.h"

#include "platform/Text.h"

namespace dav {

namespace {
constexpr std::size_t kLongestCaption = 255;  // a caption buffer of 256 characters
}  // namespace

std::wstring GetTextFromHandle(const WindowSystem& windows, WindowHandle anHwnd) {
  std::wstring text = windows.Caption(anHwnd);
  text.push_back(L'\0');
  return text;
}

std::wstring GetWindowCaption(const WindowSystem& windows, WindowHandle hwnd) {
  std::wstring caption = windows.Caption(hwnd);
  if (caption.size() > kLongestCaption) caption.resize(kLongestCaption);
  return caption;
}

std::wstring GetProcessPathFromHandle(const WindowSystem& windows, WindowHandle hwnd) {
  const WindowThreadProcess owner = windows.ThreadProcess(hwnd);
  if (owner.threadId == 0 || owner.processId == 0) return {};
  return ToLower(windows.ProcessImagePath(owner.processId));
}

std::wstring FileNameFromPath(std::wstring_view path) {
  const auto lastBackslash = path.rfind(L'\\');
  if (lastBackslash != std::wstring_view::npos) path.remove_prefix(lastBackslash + 1);
  return ToLower(path);
}

}  // namespace dav
