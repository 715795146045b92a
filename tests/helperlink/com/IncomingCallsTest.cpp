// The integrity reading on the system: this process's own level, and COM's answer for a thread that
// answers no call from elsewhere (the program calling itself).
#include "platform/win32/Win32IncomingCalls.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/TokenIntegrity.h"

namespace dav {
namespace {

TEST(IncomingCalls, ThisProcessRunsAtMediumIntegrityOrAbove) {
  // The tests run with the user's own rights (under Wine every process counts as high).
  const auto level = ProcessIntegrityLevel();
  ASSERT_TRUE(level.has_value());
  EXPECT_GE(*level, kMediumIntegrity);
  EXPECT_LE(*level, kSystemIntegrity);
}

TEST(IncomingCalls, AThreadThatAnswersNoCallHasNoCallAndNoCaller) {
  // On a thread of its own, in an apartment of its own: the test process's main apartment stays
  // as the other tests made it.
  const void* call = &call;
  bool callerRead = true, impersonating = true;
  std::thread thread([&] {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return;
    Win32IncomingCalls calls;
    call = calls.CurrentCall();
    callerRead = calls.CallerIntegrity().has_value();
    HANDLE token = nullptr;
    impersonating = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) != FALSE;
    if (token) CloseHandle(token);
    CoUninitialize();
  });
  thread.join();
  EXPECT_EQ(call, nullptr);
  EXPECT_FALSE(callerRead);
  EXPECT_FALSE(impersonating) << "no impersonation was left behind";
}

}  // namespace
}  // namespace dav
