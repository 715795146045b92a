/*
 * Tests TrapAtBoundary, which runs a body and turns an exception into one report, under the given
 * label, to an ErrorReporter. The plain form returns whether the body completed; the value form
 * returns the body's result, or the fallback when it throws.
 */
#include "platform/errors/BoundaryTrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "fakes/RecordingErrorReporter.h"

namespace dav {
namespace {

using testing::RecordingErrorReporter;

TEST(BoundaryTrap, BodyThatCompletesReportsNothing) {
  RecordingErrorReporter errors;
  int calls = 0;
  EXPECT_TRUE(TrapAtBoundary(&errors, L"Tray click", [&] { ++calls; }));
  EXPECT_EQ(7, TrapAtBoundary(&errors, L"Tray click", -1, [] { return 7; }));
  EXPECT_EQ(1, calls);
  EXPECT_TRUE(errors.reports.empty());
}

TEST(BoundaryTrap, EachKindOfExceptionIsReportedOnceWithItsError) {
  struct Case {
    std::function<void()> raise;
    std::int32_t number;
    std::wstring description;
  };
  // RuntimeError keeps its own number and text; a standard exception gets number 5 with its
  // message; anything else gets 5 and Unknown error.
  const Case cases[] = {
      {[] { throw RuntimeError(13, L"Type mismatch"); }, 13, L"Type mismatch"},
      {[] { throw std::runtime_error("settings write failed"); }, 5, L"settings write failed"},
      {[] { throw 42; }, 5, L"Unknown error"},
  };
  for (const Case& c : cases) {
    RecordingErrorReporter errors;
    EXPECT_FALSE(TrapAtBoundary(&errors, L"PopTimer", c.raise));
    ASSERT_EQ(1u, errors.reports.size());
    EXPECT_EQ(L"PopTimer", errors.reports[0].text);
    EXPECT_EQ(c.number, errors.reports[0].pending.number);
    EXPECT_EQ(c.description, errors.reports[0].pending.description);
    // The pending error lasts only while it is reported.
    EXPECT_EQ(0, CurrentPendingError().number);
  }
}

TEST(BoundaryTrap, ValueFormReturnsTheFallbackAndSurvivesAThrowingReporter) {
  struct ThrowingReporter final : ErrorReporter {
    bool StringError(std::wstring&) override { throw std::runtime_error("report failed"); }
  } errors;
  // The reporter's own exception does not escape, and the value form still returns its fallback,
  // -1.
  EXPECT_EQ(-1, TrapAtBoundary(&errors, L"Blocking", -1, []() -> int { throw std::bad_alloc(); }));
  // A null reporter is accepted; the failure still shows in the false result.
  EXPECT_FALSE(TrapAtBoundary(nullptr, L"no reporter", [] { throw std::logic_error("x"); }));
}

}  // namespace
}  // namespace dav
