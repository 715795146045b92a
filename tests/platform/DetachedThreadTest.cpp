// Detached threads started in a burst, as a broadcast to many helpers starts them: every piece of
// work runs exactly once, with what it was given, and a throwing one ends only its own thread.
#include "platform/win32/DetachedThread.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dav {
namespace {

// Threads whose start is lost are rare (a few in ten thousand with the thread library's detach under
// load), so the burst is large.
TEST(DetachedThread, EveryWorkStartedInABurstRunsOnceWithItsOwnCapture) {
  constexpr int kThreads = 2000;
  auto runs = std::make_shared<std::vector<std::atomic<int>>>(kThreads);
  auto finished = std::make_shared<std::atomic<int>>(0);
  HANDLE allDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(allDone, nullptr);
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_TRUE(StartDetachedThread([runs, finished, allDone, i] {
      if (i % 7 == 0) {
        // Some work throws: that ends its thread and nothing else.
        ++(*runs)[i];
        if (++*finished == kThreads) SetEvent(allDone);
        throw std::runtime_error("thrown inside the work");
      }
      ++(*runs)[i];
      if (++*finished == kThreads) SetEvent(allDone);
    }));
  }
  ASSERT_EQ(WaitForSingleObject(allDone, 60000), WAIT_OBJECT_0) << finished->load() << " of " << kThreads;
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ((*runs)[i].load(), 1) << "work " << i;
  CloseHandle(allDone);
}

}  // namespace
}  // namespace dav
