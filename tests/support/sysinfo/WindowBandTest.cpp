// Moving a real window into and out of the always-on-top band.
#include "support/sysinfo/WindowBand.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

// Counting how often this private message is handled shows whether BringWindowToFront dispatched
// the window's queue.
constexpr UINT kProbeMessage = WM_APP + 17;
// Global because the window procedure is a plain callback with no access to the fixture; each test
// resets it.
int gProbesHandled = 0;

LRESULT CALLBACK ProbeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbeMessage) {
    ++gProbesHandled;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowBandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ProbeWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DavWindowBandProbe";
    // Runs before every test; once the class exists, a repeat registration fails harmlessly and
    // CreateWindowExW still finds the class.
    RegisterClassW(&windowClass);
    window = CreateWindowExW(0, L"DavWindowBandProbe", L"probe", WS_OVERLAPPEDWINDOW, 10, 10, 200,
                             120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Shown without activation, so the test does not take the focus.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Recorded so the test can check that band changes neither move nor resize the window.
    GetWindowRect(window, &before);
  }
  void TearDown() override { DestroyWindow(window); }

  bool IsTopmost() const { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

  HWND window = nullptr;
  RECT before{};
};

TEST_F(WindowBandTest, TopmostAndBackKeepPositionAndSize) {
  SetWindowTopmost(window);
  EXPECT_TRUE(IsTopmost());
  SetWindowNotTopmost(window);
  EXPECT_FALSE(IsTopmost());
  RECT after{};
  GetWindowRect(window, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(WindowBandTest, BringToFrontRunsPendingMessagesAndLeavesTheWindowNotTopmost) {
  gProbesHandled = 0;
  // Posted rather than sent, so it waits in the queue until something dispatches messages.
  PostMessageW(window, kProbeMessage, 0, 0);
  BringWindowToFront(window);
  EXPECT_EQ(gProbesHandled, 1);
  EXPECT_FALSE(IsTopmost());
}

}  // namespace
}  // namespace dav
