#pragma once
// Time as the program sees it: the millisecond tick counter (wraps after about 49.7 days) and the
// local date and time as the system writes it.
#include <cstdint>
#include <string>

namespace dav {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started, modulo 2^32.
  virtual std::uint32_t TickCount() const = 0;
  // The current local date and time in the system's general form: short date, a space, long time.
  virtual std::wstring NowAsGeneralDateText() const = 0;
};

}  // namespace dav
