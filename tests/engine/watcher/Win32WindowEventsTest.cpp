// The window announcements against real windows of another program (the browser window fixture),
// and the watcher driven by them alone, with no tick at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "WatcherFixture.h"
#include "engine/fixtures/FixtureProcess.h"
#include "engine/watcher/NetscapeWatch.h"
#include "fakes/RecordingErrorReporter.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32WindowEvents.h"
#include "platform/win32/Win32WindowSystem.h"
#include "settings/SettingKeys.h"

namespace dav {
namespace {

using testing::FixtureProcess;
using testing::WaitUntil;

bool Contains(const std::vector<WindowHandle>& list, HWND hwnd) {
  return std::find(list.begin(), list.end(), FromHwnd(hwnd)) != list.end();
}

// Starts the fixture while this thread goes on taking its messages: Wine drops an announcement
// that the announced thread does not take soon enough, and starting the fixture waits for its
// windows.
std::unique_ptr<FixtureProcess> OpenWhilePumping(std::vector<std::wstring> specs) {
  auto starting = std::async(std::launch::async, [specs] { return std::make_unique<FixtureProcess>(specs); });
  WaitUntil([&] { return starting.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(90));
  auto fixture = starting.get();
  EXPECT_TRUE(fixture->Ready());
  return fixture;
}

class Win32WindowEventsTest : public ::testing::Test {
 protected:
  testing::RecordingErrorReporter errors;
  Win32WindowEvents events{&errors};
  std::vector<WindowHandle> announced;
};

TEST_F(Win32WindowEventsTest, AnnouncesTopLevelWindowsOfOtherProgramsUntilStopped) {
  ASSERT_TRUE(events.Start({[&](WindowHandle w) { announced.push_back(w); }, nullptr}));
  EXPECT_TRUE(events.Started());
  auto firstFixture = OpenWhilePumping({L"moz|caption=Netscape 6 - one|depth=2|bar=1"});
  FixtureProcess& first = *firstFixture;
  EXPECT_TRUE(WaitUntil([&] { return Contains(announced, first.WindowAt(0)); }));
  // Child windows (the frame's chain) are not announced.
  Win32WindowSystem windows;
  const WindowHandle child = windows.FirstChild(FromHwnd(first.WindowAt(0)));
  ASSERT_NE(child, 0u);
  EXPECT_EQ(std::count(announced.begin(), announced.end(), child), 0);

  // This program's own windows are not announced either.
  const HWND own = CreateWindowExW(0, L"STATIC", L"own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50,
                                   nullptr, nullptr, nullptr, nullptr);
  events.Stop();
  EXPECT_FALSE(events.Started());
  announced.clear();
  auto secondFixture = OpenWhilePumping({L"moz|caption=Netscape 6 - two"});
  FixtureProcess& second = *secondFixture;
  WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(Contains(announced, second.WindowAt(0)));
  EXPECT_FALSE(Contains(announced, own));
  DestroyWindow(own);
}

TEST_F(Win32WindowEventsTest, RechecksComeUntilStoppedAndThrowingHandlersAreReported) {
  int rechecks = 0;
  ASSERT_TRUE(events.Start({[](WindowHandle) { throw std::runtime_error("announcement"); },
                            [&] {
                              if (++rechecks == 2) throw std::runtime_error("recheck");
                            }}));
  events.RecheckEvery(5);
  EXPECT_TRUE(WaitUntil([&] { return rechecks >= 5; }));
  events.StopRechecks();
  const int stoppedAt = rechecks;
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(rechecks, stoppedAt);

  auto window = OpenWhilePumping({L"moz|caption=Netscape 6"});
  const auto reported = [&](const wchar_t* description) {
    return std::any_of(errors.reports.begin(), errors.reports.end(),
                       [&](const testing::ReportedError& e) { return e.pending.description == description; });
  };
  EXPECT_TRUE(WaitUntil([&] { return reported(L"recheck") && reported(L"announcement"); }));
}

// The watcher with its announcements and no tick: a pop-up is closed all the same, a first browser
// with its address bar shown lives.
TEST_F(Win32WindowEventsTest, TheWatcherClosesAnAnnouncedPopupWithoutATick) {
  Win32WindowSystem windows;
  testing::MemorySettingsStore settings;
  Win32Clock clock;
  testing::RecordingPopupSink sink;
  ProgramValues values;
  values.gBlockingArmed = true;
  settings.Write(setting::ChkNetscapeNavigator.name, L"1");
  NetscapeWatch watch(WatcherServices{windows, settings, clock, sink, [] { return false; },
                                      [](std::wstring_view) { return false; }, [] {}},
                      values, &events);
  watch.ArmNetscapeWatcher();
  ASSERT_TRUE(watch.InstantBlockingRuns());

  auto browserFixture = OpenWhilePumping({L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  FixtureProcess& browser = *browserFixture;
  ASSERT_TRUE(WaitUntil([&] { return watch.NetscapeKiller()->KnownWindows().size() == 1; }));
  // One pop-up after another, each opening a moment after its program started.
  for (int i = 0; i < 2; ++i) {
    auto popup = OpenWhilePumping({L"moz|caption=Netscape 6 - pop|after=100"});
    EXPECT_TRUE(WaitUntil([&] { return popup->Closed().size() == 1; })) << "pop-up " << i;
    EXPECT_EQ(popup->Closed(), popup->Opened());
  }
  EXPECT_EQ(sink.announced, 2);
  EXPECT_TRUE(browser.Closed().empty());

  values.gBlockingArmed = false;
  watch.ArmNetscapeWatcher();
  EXPECT_FALSE(events.Started());
}

}  // namespace
}  // namespace dav
