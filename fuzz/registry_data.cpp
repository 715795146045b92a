// Registry value data as raw bytes of any type (a type byte, a mode byte, a floating-point and a
// whole number, then the data), and the Variant conversions the wrapper applies
// to what it reads and writes (texts, whole numbers, floating-point numbers including NaN).
#include <cmath>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "support/registry/RegistryData.h"
#include "support/registry/ValueRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dav;
  fuzz::FuzzInput in(data, size);
  const std::uint32_t type = in.Byte() % 12;
  const std::uint8_t mode = in.Byte();
  const double number = in.Number<double>();
  const auto whole = in.Number<std::int64_t>();
  const auto raw = in.Rest();
  const std::span<const std::uint8_t> bytes(raw.data(), raw.size());

  const Variant read = ValueFromRegistryData(type, bytes, (mode & 1) != 0);
  if (type == regtype::kSz || type == regtype::kExpandSz) {
    // A text read back from what writing it gives is the same text.
    const auto written = RegistryDataFromValue(type, read, Variant());
    DAV_FUZZ_CHECK(written.has_value());
    DAV_FUZZ_CHECK(ValueFromRegistryData(type, *written, false) == read);
  }
  if (type == regtype::kMultiSz) RegistryDataFromValue(type, read, read);
  DAV_FUZZ_CHECK(Utf16DataFromText(TextFromUtf16Data(bytes)).size() >= bytes.size() / 2 * 2);

  const Variant values[] = {read, Variant::FromDouble(number),
                            Variant::FromInteger(whole),
                            Variant::FromText(TextFromUtf16Data(bytes)), Variant::FromBool(mode & 2)};
  for (const Variant& value : values) {
    const auto number32 = Int32Of(value);
    const auto dword = RegistryDataFromValue(regtype::kDword, value, Variant());
    DAV_FUZZ_CHECK(number32.has_value() == dword.has_value());
    if (value.GetKind() == Variant::Kind::Double && !std::isfinite(value.AsDouble())) {
      DAV_FUZZ_CHECK(!number32.has_value());  // NaN and infinities have no 32-bit value
    }
    if (dword) DAV_FUZZ_CHECK(dword->size() == 4);
    TextOf(value);
    IsNothingValue(value);
    for (const Variant& other : values) CompareValues(value, other);
  }
  SortedAscending(Variant::FromArray(std::vector<Variant>(std::begin(values), std::end(values))));
  return 0;
}
