/*
 * Converts setting text to numbers and truth values with a hand-written decimal parser. Text it
 * rejects raises "Type mismatch", and a whole number beyond 32 bits raises "Overflow".
 */
#include "settings/ValueConversion.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/Text.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {

[[noreturn]] void RaiseTypeMismatch() { throw RuntimeError(kErrTypeMismatch, L"Type mismatch"); }

// Parses [+|-]digits[.digits] or [+|-].digits, with optional spaces around; nothing else.
std::optional<double> ParseDecimal(std::wstring_view text) {
  const std::wstring trimmed = TrimSpaces(text);
  std::wstring_view s = trimmed;
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == L'+' || s.front() == L'-') {
    negative = s.front() == L'-';
    s.remove_prefix(1);
  }
  // For " -12.5 ", the trimmed text "-12.5" sets the sign, the integer loop builds 12, and the
  // fraction loop adds .5, giving -12.5.
  double value = 0;
  bool digits = false;
  std::size_t i = 0;
  for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
    value = value * 10 + (s[i] - L'0');
    digits = true;
  }
  if (i < s.size() && s[i] == L'.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
      value += (s[i] - L'0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  // Rejects a lone sign or "." because there are no digits, and rejects trailing text such as the
  // "e3" in "1e3". "5." passes as 5.
  if (!digits || i != s.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

double ToNumber(std::wstring_view text) {
  const auto value = ParseDecimal(text);
  if (!value) RaiseTypeMismatch();
  return *value;
}

std::int32_t ToWholeNumber(std::wstring_view text) {
  // "2.5" gives 2 and "3.5" gives 4, as long as the process keeps the default rounding mode.
  const double rounded = std::nearbyint(ToNumber(text));  // default rounding: half to even
  if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    throw RuntimeError(kErrOverflow, L"Overflow");
  }
  return static_cast<std::int32_t>(rounded);
}

bool ToTruth(std::wstring_view text) {
  const std::wstring trimmed = TrimSpaces(text);
  if (EqualsNoCase(trimmed, L"True")) return true;
  if (EqualsNoCase(trimmed, L"False")) return false;
  // Any other word, such as "Yes", reaches ToNumber and raises Type mismatch; "-1" is True.
  return ToNumber(trimmed) != 0;
}

}  // namespace dav
