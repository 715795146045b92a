#pragma once
// The keys under which the event messenger registers objects: "k1", "k2", ... "k31501", then "k1"
// again. The counter is the 16-bit number of the last key handed out.
#include <cstdint>
#include <string>

namespace dav {

class RegistrationKeys {
 public:
  static constexpr std::int16_t kLastBeforeWrap = 31500;

  // Advances the counter and returns its key; after "k31501" the counter starts again at 0.
  std::wstring NextKey();
  std::int16_t Counter() const { return counter_; }

 private:
  std::int16_t counter_ = 0;
};

}  // namespace dav
