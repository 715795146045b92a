#pragma once
// A desktop in memory: windows with classes, texts, styles, children and owning processes, in
// stacking order. It records every close posted and every hide, and lets a test schedule a control
// text that appears only after a number of reads (an address bar that fills late).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/WindowSystem.h"

namespace dav::testing {

class MemoryWindowSystem final : public WindowSystem {
 public:
  static constexpr std::uint32_t kVisible = 0x10000000;  // WS_VISIBLE
  static constexpr std::uint32_t kChild = 0x40000000;    // WS_CHILD
  static constexpr std::uint32_t kFrameStyle = 0x16CF0000;  // a shown overlapped window

  // A new top-level window at the top of the stack.
  WindowHandle AddTopLevel(std::wstring className, std::wstring caption,
                           std::uint32_t style = kFrameStyle, std::uint32_t processId = 1) {
    const WindowHandle handle = Create(0, std::move(className), std::move(caption), style, processId);
    topLevel_.insert(topLevel_.begin(), handle);
    return handle;
  }

  // A new child below its existing siblings (children are listed in the order they were made).
  WindowHandle AddChild(WindowHandle parent, std::wstring className, std::wstring text,
                        std::uint32_t style = kChild | kVisible) {
    const WindowHandle handle =
        Create(parent, std::move(className), std::move(text), style, At(parent).processId);
    At(parent).children.push_back(handle);
    return handle;
  }

  // The window and its children vanish, as when their program destroys them.
  void Destroy(WindowHandle handle) {
    auto it = windows_.find(handle);
    if (it == windows_.end()) return;
    const std::vector<WindowHandle> children = it->second.children;
    for (const WindowHandle child : children) Destroy(child);
    const WindowHandle parent = it->second.parent;
    auto& siblings = parent == 0 ? topLevel_ : At(parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    windows_.erase(handle);
  }

  // Every window that was sent WM_CLOSE and still exists goes away (their programs obeyed).
  void DestroyClosedWindows() {
    for (const WindowHandle handle : posted) Destroy(handle);
  }

  void SetText(WindowHandle handle, std::wstring text) { At(handle).text = std::move(text); }
  void SetStyle(WindowHandle handle, std::uint32_t style) { At(handle).style = style; }
  // From the read after `reads` reads on, ControlText gives `text`.
  void SetTextAfterReads(WindowHandle handle, std::wstring text, int reads) {
    At(handle).lateText = std::move(text);
    At(handle).readsBeforeLateText = reads;
  }
  void SetProcessPath(std::uint32_t processId, std::wstring path) {
    processPaths_[processId] = std::move(path);
  }
  void SetThreadProcess(WindowHandle handle, std::uint32_t threadId, std::uint32_t processId) {
    At(handle).threadId = threadId;
    At(handle).processId = processId;
  }
  void SetBounds(WindowHandle handle, WindowRect bounds) { At(handle).bounds = bounds; }
  // A top-level window owned by another (a dialog of that window's program).
  void SetOwner(WindowHandle handle, WindowHandle owner) { At(handle).owner = owner; }

  // Runs after every ControlText call (a test's way to make things happen during a wait).
  std::function<void(WindowHandle)> onControlTextRead;

  std::vector<WindowHandle> TopLevelOrder() const { return topLevel_; }
  int ControlTextReads(WindowHandle handle) const { return At(handle).controlTextReads; }

  // Calls of Exists and Caption from outside, for tests of what a pass asks, and top-level
  // look-ups (FindWindowAfter with no parent), for tests of when a pass runs at all.
  mutable int existsCalls = 0;
  mutable int captionCalls = 0;
  mutable int topLevelLookups = 0;
  void ResetCallCounts() { existsCalls = captionCalls = topLevelLookups = 0; }

  std::vector<WindowHandle> posted;  // WM_CLOSE, in the order posted
  std::vector<WindowHandle> hidden;  // HideAtBottom calls, in order
  std::vector<WindowHandle> shown;   // ShowAtTop calls, in order

  // WindowSystem

  WindowHandle FindWindowAfter(WindowHandle parent, WindowHandle after,
                               std::wstring_view className) const override {
    const std::vector<WindowHandle>* list = &topLevel_;
    if (parent == 0) ++topLevelLookups;
    if (parent != 0) {
      const auto it = windows_.find(parent);
      if (it == windows_.end()) return 0;
      list = &it->second.children;
    }
    auto position = list->begin();
    if (after != 0) {
      position = std::find(list->begin(), list->end(), after);
      if (position == list->end()) return 0;
      ++position;
    }
    for (; position != list->end(); ++position) {
      if (className.empty() || EqualsNoCase(At(*position).className, className)) return *position;
    }
    return 0;
  }

  WindowHandle FirstChild(WindowHandle window) const override {
    const auto it = windows_.find(window);
    if (it == windows_.end() || it->second.children.empty()) return 0;
    return it->second.children.front();
  }

  WindowHandle NextSibling(WindowHandle window) const override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return 0;
    const auto& siblings = it->second.parent == 0 ? topLevel_ : At(it->second.parent).children;
    const auto position = std::find(siblings.begin(), siblings.end(), window);
    return position + 1 == siblings.end() ? 0 : *(position + 1);
  }

  WindowHandle Parent(WindowHandle window) const override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return 0;
    return it->second.parent != 0 ? it->second.parent : it->second.owner;
  }

  std::wstring ClassName(WindowHandle window) const override {
    const auto it = windows_.find(window);
    return it == windows_.end() ? std::wstring() : it->second.className;
  }

  std::wstring Caption(WindowHandle window) const override {
    ++captionCalls;
    const auto it = windows_.find(window);
    return it == windows_.end() ? std::wstring() : it->second.text;
  }

  std::uint32_t Style(WindowHandle window) const override {
    const auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second.style;
  }

  bool IsVisible(WindowHandle window) const override {
    if (window == 0) return false;
    for (WindowHandle at = window; at != 0; at = At(at).parent) {
      if (windows_.count(at) == 0 || (At(at).style & kVisible) == 0) return false;
    }
    return true;
  }

  bool Exists(WindowHandle window) const override {
    ++existsCalls;
    return windows_.count(window) != 0;
  }

  WindowThreadProcess ThreadProcess(WindowHandle window) const override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return {};
    return {it->second.threadId, it->second.processId};
  }

  std::wstring ProcessImagePath(std::uint32_t processId) const override {
    const auto it = processPaths_.find(processId);
    return it == processPaths_.end() ? std::wstring() : it->second;
  }

  std::wstring ControlText(WindowHandle window) override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return {};
    Window& control = it->second;
    ++control.controlTextReads;
    if (control.readsBeforeLateText >= 0 && control.controlTextReads > control.readsBeforeLateText) {
      control.text = control.lateText;
      control.readsBeforeLateText = -1;
    }
    std::wstring text = control.text;
    if (onControlTextRead) onControlTextRead(window);
    return text;
  }

  bool PostClose(WindowHandle window) override {
    if (!Exists(window)) return false;
    posted.push_back(window);
    return true;
  }

  std::optional<WindowRect> Bounds(WindowHandle window) const override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return std::nullopt;
    return it->second.bounds;
  }

  void HideAtBottom(WindowHandle window) override {
    if (!Exists(window)) return;
    hidden.push_back(window);
    Window& w = At(window);
    w.style &= ~kVisible;
    w.bounds = {0, 0, 1, 1};
    MoveInStack(window, /*toTop=*/false);
  }

  void ShowAtTop(WindowHandle window, const WindowRect& bounds) override {
    if (!Exists(window)) return;
    shown.push_back(window);
    Window& w = At(window);
    w.style |= kVisible;
    w.bounds = bounds;
    MoveInStack(window, /*toTop=*/true);
  }

 private:
  struct Window {
    std::wstring className;
    std::wstring text;
    std::uint32_t style = 0;
    WindowHandle parent = 0;
    WindowHandle owner = 0;
    std::vector<WindowHandle> children;
    std::uint32_t threadId = 1;
    std::uint32_t processId = 1;
    WindowRect bounds{100, 100, 640, 480};
    std::wstring lateText;
    int readsBeforeLateText = -1;
    int controlTextReads = 0;
  };

  WindowHandle Create(WindowHandle parent, std::wstring className, std::wstring text,
                      std::uint32_t style, std::uint32_t processId) {
    const WindowHandle handle = nextHandle_;
    nextHandle_ += 4;
    Window w;
    w.className = std::move(className);
    w.text = std::move(text);
    w.style = style;
    w.parent = parent;
    w.processId = processId;
    windows_.emplace(handle, std::move(w));
    return handle;
  }

  Window& At(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) throw std::logic_error("no such window in the test's desktop");
    return it->second;
  }
  const Window& At(WindowHandle handle) const {
    return const_cast<MemoryWindowSystem*>(this)->At(handle);
  }

  void MoveInStack(WindowHandle window, bool toTop) {
    const WindowHandle parent = At(window).parent;
    auto& siblings = parent == 0 ? topLevel_ : At(parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    if (toTop) {
      siblings.insert(siblings.begin(), window);
    } else {
      siblings.push_back(window);
    }
  }

  std::map<WindowHandle, Window> windows_;
  std::vector<WindowHandle> topLevel_;  // top of the stack first
  std::map<std::uint32_t, std::wstring> processPaths_;
  WindowHandle nextHandle_ = 0x10010;
};

}  // namespace dav::testing
