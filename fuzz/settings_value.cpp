// Stored setting texts turned into numbers and truth values: any text either converts or raises
// the runtime's error, and a whole number written back as text reads back the same.
#include <cmath>
#include <cstdint>

#include "FuzzInput.h"
#include "platform/Text.h"
#include "settings/ValueConversion.h"
#include "platform/errors/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dav;
  fuzz::FuzzInput in(data, size);
  while (!in.Empty()) {
    const std::wstring text = in.Field();
    try {
      const std::int32_t whole = ToWholeNumber(text);
      DAV_FUZZ_CHECK(ToWholeNumber(DecimalText(whole)) == whole);
    } catch (const RuntimeError&) {
    }
    try {
      const double number = ToNumber(text);
      DAV_FUZZ_CHECK(!std::isnan(number));
    } catch (const RuntimeError&) {
    }
    try {
      ToTruth(text);
    } catch (const RuntimeError&) {
    }
  }
  return 0;
}
