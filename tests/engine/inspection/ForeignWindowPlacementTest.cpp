// Hiding and restoring a window of another thread through Win32WindowSystem, while that thread is
// busy: the calls return at once and take effect when the window's thread comes back, and a
// restored window gets its former placement, maximized included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/win32/Win32WindowSystem.h"
#include "wine/WaitUntil.h"

namespace dav {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

constexpr UINT kHangMessage = WM_APP + 1;

// A top-level window on a thread of its own, standing in for a browser's window. Hang() makes
// its thread stop answering messages until Recover().
class ForeignWindow {
 public:
  explicit ForeignWindow(int showCommand) {
    thread_ = std::thread([this, showCommand] { Run(showCommand); });
    WaitUntil([&] { return window_.load() != nullptr; }, 30s);
  }
  ~ForeignWindow() {
    Recover();
    if (HWND window = window_.load()) PostMessageW(window, WM_CLOSE, 0, 0);
    thread_.join();
  }

  HWND Get() const { return window_.load(); }
  WindowHandle Handle() const { return FromHwnd(window_.load()); }

  // True once the window's thread is stuck.
  bool Hang() {
    ResetEvent(recover_);
    PostMessageW(window_.load(), kHangMessage, 0, 0);
    return WaitForSingleObject(hanging_, 30'000) == WAIT_OBJECT_0;
  }
  void Recover() { SetEvent(recover_); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ForeignWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == kHangMessage && self) {
      SetEvent(self->hanging_);
      WaitForSingleObject(self->recover_, 60'000);  // a browser that does not answer
      ResetEvent(self->hanging_);
      return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  void Run(int showCommand) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DavForeignWindowTest";
    RegisterClassExW(&windowClass);  // fails harmlessly once registered
    HWND hwnd = CreateWindowExW(0, L"DavForeignWindowTest", L"foreign", WS_OVERLAPPEDWINDOW, 120,
                                90, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(hwnd, showCommand);
    window_ = hwnd;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }

  HANDLE hanging_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE recover_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

// Runs `call` on a thread of its own; true when it returned within the deadline. The thread is
// joined in any case (after `release` lets a stuck call finish).
bool ReturnsWhileHung(const std::function<void()>& call, ForeignWindow& window) {
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    call();
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); }, 10s);
  window.Recover();
  caller.join();
  return inTime;
}

WINDOWPLACEMENT PlacementOf(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  return placement;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ForeignWindowPlacement, HideAndRestoreReturnWhileTheWindowsThreadHangs) {
  Win32WindowSystem windows;
  ForeignWindow window(SW_SHOWNORMAL);
  ASSERT_NE(window.Get(), nullptr);
  const auto bounds = windows.Bounds(window.Handle());
  ASSERT_TRUE(bounds.has_value());

  ASSERT_TRUE(window.Hang());
  EXPECT_TRUE(ReturnsWhileHung([&] { windows.HideAtBottom(window.Handle()); }, window));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(window.Get()); }, 30s));

  ASSERT_TRUE(window.Hang());
  EXPECT_TRUE(ReturnsWhileHung([&] { windows.ShowAtTop(window.Handle(), *bounds); }, window));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window.Get()) != FALSE; }, 30s));
  EXPECT_TRUE(WaitUntil([&] { return windows.Bounds(window.Handle()) == bounds; }, 30s));
}

TEST(ForeignWindowPlacement, ARestoredWindowGetsItsFormerPlacementWithoutTheActivation) {
  Win32WindowSystem windows;
  for (const int showCommand : {SW_SHOWNORMAL, SW_SHOWMAXIMIZED}) {
    SCOPED_TRACE(showCommand);
    ForeignWindow window(showCommand);
    ASSERT_NE(window.Get(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return (IsZoomed(window.Get()) != FALSE) == (showCommand == SW_SHOWMAXIMIZED); }));
    const WINDOWPLACEMENT before = PlacementOf(window.Get());
    const auto bounds = windows.Bounds(window.Handle());
    ASSERT_TRUE(bounds.has_value());

    windows.HideAtBottom(window.Handle());
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window.Get()); }));
    // Another window has the activation when the pop-up comes back, and keeps it.
    ForeignWindow other(SW_SHOWNORMAL);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Get(); }));
    windows.ShowAtTop(window.Handle(), *bounds);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window.Get()) != FALSE; }));
    ASSERT_TRUE(WaitUntil([&] { return windows.Bounds(window.Handle()) == bounds; }));

    const WINDOWPLACEMENT after = PlacementOf(window.Get());
    EXPECT_EQ(after.showCmd, before.showCmd);
    EXPECT_EQ(IsZoomed(window.Get()) != FALSE, showCommand == SW_SHOWMAXIMIZED);
    EXPECT_TRUE(SameRect(after.rcNormalPosition, before.rcNormalPosition));
    EXPECT_EQ(GetForegroundWindow(), other.Get());
  }
}

}  // namespace
}  // namespace dav
