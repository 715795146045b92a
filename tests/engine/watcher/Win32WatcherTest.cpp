// The watcher against real windows of another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WatcherFixture.h"
#include "engine/fixtures/FixtureProcess.h"
#include "engine/watcher/KillByHandle.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32WindowSystem.h"

namespace dav {
namespace {

using testing::FixtureProcess;
using testing::MemorySettingsStore;
using testing::RecordingPopupSink;
using testing::WaitUntil;

void RunPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class Win32WatcherTest : public ::testing::Test {
 protected:
  cKillByHandle& Arm(bool accelerated) {
    killer_ = std::make_unique<cKillByHandle>(WatcherServices{
        windows, settings, clock, sink, [] { return false; },
        [this](std::wstring_view url) {
          return !url.empty() && url.find(protectedEntry) != std::wstring_view::npos;
        },
        RunPendingMessages});
    killer_->AcceleratedKilling(accelerated);
    killer_->ReInitObj(L"MozillaWindowClass", true);
    return *killer_;
  }

  Win32WindowSystem windows;
  MemorySettingsStore settings;
  Win32Clock clock;
  RecordingPopupSink sink;
  std::wstring protectedEntry = L"protected.example";
  std::unique_ptr<cKillByHandle> killer_;
};

TEST_F(Win32WatcherTest, TwoPopupsAreClosedInOnePassTheOneFoundLastFirst) {
  FixtureProcess browser({L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  ASSERT_TRUE(browser.Ready());
  Arm(/*accelerated=*/true);
  FixtureProcess popups({L"moz|caption=Netscape 6 - pop 1", L"moz|caption=Netscape 6 - pop 2"});
  ASSERT_TRUE(popups.Ready());

  // The pass lists the new windows in the order it finds them (top of the stack first) and
  // closes them from the last up.
  std::vector<HWND> lastFoundFirst;
  for (WindowHandle w = windows.FindWindowAfter(0, 0, L"MozillaWindowClass"); w != 0;
       w = windows.FindWindowAfter(0, w, L"MozillaWindowClass")) {
    if (w != FromHwnd(browser.WindowAt(0))) lastFoundFirst.insert(lastFoundFirst.begin(), ToHwnd(w));
  }
  killer_->RunningLoop();
  ASSERT_TRUE(popups.WaitForClosedCount(2));
  // Windows asked to close are no longer known.
  EXPECT_EQ(killer_->KnownWindows(), std::vector<WindowHandle>{FromHwnd(browser.WindowAt(0))});
  EXPECT_EQ(popups.Closed(), lastFoundFirst);
  EXPECT_EQ(sink.announced, 2);
  EXPECT_TRUE(browser.Closed().empty());
  EXPECT_TRUE(windows.Exists(FromHwnd(browser.WindowAt(0))));
}

TEST_F(Win32WatcherTest, AFirstBrowserWithAHiddenAddressBarIsClosedAndOneWithAVisibleBarLives) {
  Arm(/*accelerated=*/true);  // "chkAllowFirstWindow" unset: on
  {
    FixtureProcess hiddenBar({L"moz|caption=Netscape 6|depth=3|bar=2|barhidden"});
    ASSERT_TRUE(hiddenBar.Ready());
    killer_->RunningLoop();
    EXPECT_TRUE(hiddenBar.WaitForClosedCount(1));
  }
  Arm(/*accelerated=*/true);
  FixtureProcess shownBar({L"moz|caption=Netscape 6|depth=3|bar=2"});
  ASSERT_TRUE(shownBar.Ready());
  killer_->RunningLoop();
  killer_->RunningLoop();
  EXPECT_TRUE(shownBar.Closed().empty());
  EXPECT_EQ(killer_->KnownWindows(), std::vector<WindowHandle>{FromHwnd(shownBar.WindowAt(0))});
}

TEST_F(Win32WatcherTest, WithoutAccelerationTheAddressIsReadThenThePopupIsClosedAndRecorded) {
  FixtureProcess browser({L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  ASSERT_TRUE(browser.Ready());
  Arm(/*accelerated=*/false);
  FixtureProcess popup({L"moz|caption=Netscape 6 - pop|depth=3|bar=2|edit=http://ads.example/pop.html|delay=800"});
  ASSERT_TRUE(popup.Ready());
  killer_->RunningLoop();
  ASSERT_TRUE(popup.WaitForClosedCount(1));
  ASSERT_EQ(sink.history.size(), 1u);
  EXPECT_EQ(sink.history.front().browser, L"NN");
  EXPECT_EQ(sink.history.front().url, L"http://ads.example/pop.html");
  EXPECT_EQ(sink.announced, 0);
}

TEST_F(Win32WatcherTest, AProtectedPopupIsSparedAndShownAgainWhereItWas) {
  FixtureProcess browser({L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  ASSERT_TRUE(browser.Ready());
  Arm(/*accelerated=*/false);
  FixtureProcess popup({L"moz|caption=Netscape 6 - wanted|depth=3|bar=2|edit=https://protected.example/a"});
  ASSERT_TRUE(popup.Ready());
  const WindowHandle wanted = FromHwnd(popup.WindowAt(0));
  const auto placeBefore = windows.Bounds(wanted);
  ASSERT_TRUE(placeBefore.has_value());
  killer_->RunningLoop();
  RunPendingMessages();
  EXPECT_TRUE(popup.Closed().empty());
  EXPECT_TRUE(sink.history.empty());
  // Shown again without waiting for the browser: it happens when the browser handles it.
  EXPECT_TRUE(WaitUntil([&] { return windows.IsVisible(wanted); }));
  EXPECT_TRUE(WaitUntil([&] { return windows.Bounds(wanted) == placeBefore; }));
}

}  // namespace
}  // namespace dav
