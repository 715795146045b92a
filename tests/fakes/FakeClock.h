#pragma once
// A clock the test moves by hand.
#include "platform/Clock.h"

namespace dav::testing {

class FakeClock final : public Clock {
 public:
  std::uint32_t TickCount() const override { return ticks; }
  std::wstring NowAsGeneralDateText() const override { return now; }
  void Advance(std::uint32_t milliseconds) { ticks += milliseconds; }  // wraps like the real one

  std::uint32_t ticks = 0;
  std::wstring now = L"12/4/2002 1:02:03 PM";
};

}  // namespace dav::testing
