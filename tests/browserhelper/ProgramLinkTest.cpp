// The link to the program against a program played by the test in this process: a decision that
// the browser's thread gives up on holds later windows back only until it has finished, however
// close to the bound it finishes.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "FakeBrowser.h"
#include "FakeProgram.h"
#include "WaitUntil.h"
#include "browserhelper/ProgramLink.h"
#include "fakes/FakeKeyState.h"

namespace dav::testing {
namespace {

long long PerformanceTicksPerMicrosecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart / 1000000 > 0 ? frequency.QuadPart / 1000000 : 1;
}

long long PerformanceNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

const char* Name(hook::Verdict verdict) {
  switch (verdict) {
    case hook::Verdict::Stop: return "Stop";
    case hook::Verdict::UserRequested: return "UserRequested";
    case hook::Verdict::AllowKey: return "AllowKey";
    case hook::Verdict::NoProgram: return "NoProgram";
    case hook::Verdict::BlockingOff: return "BlockingOff";
    case hook::Verdict::SecondClick: return "SecondClick";
    case hook::Verdict::Protected: return "Protected";
  }
  return "?";
}

class ProgramLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    auto* internal = new FakeBrowser();
    program_ = new FakeProgram(internal);
    internal->Release();
  }
  void TearDown() override {
    program_->holdProtectedList = false;
    program_->Release();
    OleUninitialize();
  }
  FakeProgram* program_ = nullptr;
};

TEST_F(ProgramLinkTest, AnswersAroundTheBoundNeverLeaveTheLinkStuck) {
  // Every window asks the protected list, which answers within a millisecond either side of the
  // moment the browser's thread gives up, a little later each time.
  constexpr DWORD kBoundMs = 4;
  constexpr int kWindows = 1000;
  const long long perMicrosecond = PerformanceTicksPerMicrosecond();
  hook::ProgramLink link(L"test", std::make_shared<FakeKeyState>(), kBoundMs,
                         std::make_unique<FakeConnector>(program_));
  const hook::NewWindowSettings settings{0, false};
  program_->isProtected = true;
  std::map<std::string, int> verdicts;
  for (int i = 0; i < kWindows; ++i) {
    const long long offsetMicroseconds = -1000 + 2000LL * i / (kWindows - 1);
    program_->protectedAnswerAt = PerformanceNow() + (kBoundMs * 1000 + offsetMicroseconds) * perMicrosecond;
    const auto answer = link.Decide({L"http://popups.example/" + std::to_wstring(i), 0}, settings,
                                    static_cast<std::uint32_t>(i));
    ++verdicts[Name(answer.verdict)];
    EXPECT_EQ(answer.internalBrowser, nullptr);
  }
  program_->protectedAnswerAt = 0;
  // Only the protected list's answer or none; report the mix the timing gave.
  for (const auto& [verdict, count] : verdicts) {
    EXPECT_TRUE(verdict == "Protected" || verdict == "NoProgram") << verdict;
    std::printf("%s: %d windows\n", verdict.c_str(), count);
  }

  // A program that answers at once gets its windows again, as soon as the last late answer is in.
  program_->isProtected = false;
  int asked = 0;
  EXPECT_TRUE(WaitUntil([&] {
    auto answer = link.Decide({L"http://popups.example/fast", 0}, settings, 5000);
    ++asked;
    const bool stopped = answer.verdict == hook::Verdict::Stop && answer.internalBrowser != nullptr;
    if (answer.internalBrowser) answer.internalBrowser->Release();
    return stopped;
  })) << "still passing every window after " << asked << " tries";
}

TEST_F(ProgramLinkTest, AnAnswerGivenUpOnHoldsLaterWindowsBackOnlyUntilItArrives) {
  constexpr DWORD kBoundMs = 50;
  hook::ProgramLink link(L"test", std::make_shared<FakeKeyState>(), kBoundMs,
                         std::make_unique<FakeConnector>(program_));
  const hook::NewWindowSettings settings{0, false};
  // The protected list answers only when the test lets it: the window passes.
  program_->holdProtectedList = true;
  EXPECT_EQ(link.Decide({L"http://popups.example/1", 0}, settings, 1).verdict, hook::Verdict::NoProgram);
  ASSERT_TRUE(WaitUntil([&] { return program_->protectedAsks == 1; }));
  // While that call is outstanding, windows pass without asking the program.
  EXPECT_EQ(link.Decide({L"http://popups.example/2", 0}, settings, 2).verdict, hook::Verdict::NoProgram);
  EXPECT_EQ(program_->protectedAsks, 1);
  // The browser's own flags need no program.
  EXPECT_EQ(link.Decide({L"http://popups.example/3", hook::kUserRequested}, settings, 3).verdict,
            hook::Verdict::UserRequested);
  // The late answer arrives and is thrown away; the next window is asked again and stopped.
  program_->holdProtectedList = false;
  EXPECT_TRUE(WaitUntil([&] {
    auto answer = link.Decide({L"http://popups.example/4", 0}, settings, 4);
    if (answer.internalBrowser) answer.internalBrowser->Release();
    return answer.verdict == hook::Verdict::Stop;
  }));
  EXPECT_EQ(program_->connections, 1);
}

TEST_F(ProgramLinkTest, AFailedCallLetsTheObjectGoAndAFreshConnectionAnswersTheSameWindow) {
  // The program ended and started again without its Terminating reaching the link: the first call
  // on the old object fails.
  hook::ProgramLink link(L"test", std::make_shared<FakeKeyState>(), 1000, std::make_unique<FakeConnector>(program_));
  const hook::NewWindowSettings settings{0, false};
  ASSERT_TRUE(WaitUntil([&] { return link.Connected(); }));
  program_->protectedListFailures = 1;
  auto answer = link.Decide({L"http://popups.example/again", 0}, settings, 1);
  EXPECT_EQ(answer.verdict, hook::Verdict::Stop);
  EXPECT_NE(answer.internalBrowser, nullptr);
  if (answer.internalBrowser) answer.internalBrowser->Release();
  EXPECT_EQ(program_->connections, 2);
  EXPECT_EQ(program_->protectedAsks, 2);
  EXPECT_EQ(program_->unregisters, 1);
  // A program whose calls keep failing gets no third try: the window passes.
  program_->protectedListFailures = 2;
  EXPECT_EQ(link.Decide({L"http://popups.example/gone", 0}, settings, 2).verdict, hook::Verdict::NoProgram);
  EXPECT_EQ(program_->protectedAsks, 4);
}

}  // namespace
}  // namespace dav::testing
