#include "helperlink/com/RegistrationKeys.h"

namespace dav {

std::wstring RegistrationKeys::NextKey() {
  ++counter_;
  std::wstring key = L"k" + std::to_wstring(counter_);
  if (counter_ > kLastBeforeWrap) counter_ = 0;
  return key;
}

}  // namespace dav
