#include "support/registry/Variant.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>

namespace dav {

Variant Variant::Null() {
  Variant v;
  v.value_ = NullTag{};
  return v;
}

Variant Variant::Nothing() {
  Variant v;
  v.value_ = NothingTag{};
  return v;
}

Variant Variant::FromBool(bool value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::FromInteger(std::int64_t value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::FromDouble(double value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::FromText(std::wstring value) {
  Variant v;
  v.value_ = std::move(value);
  return v;
}

Variant Variant::FromArray(std::vector<Variant> elements) {
  Variant v;
  v.value_ = std::move(elements);
  return v;
}

Variant::Kind Variant::GetKind() const {
  switch (value_.index()) {
    case 0: return Kind::Empty;
    case 1: return Kind::Null;
    case 2: return Kind::Boolean;
    case 3: return Kind::Integer;
    case 4: return Kind::Double;
    case 5: return Kind::Text;
    case 6: return Kind::Array;
    default: return Kind::Nothing;
  }
}

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int DigitValue(wchar_t c) {
  if (IsDigit(c)) return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return 99;
}

std::optional<double> RadixValue(std::wstring_view digits, int radix) {
  if (digits.empty()) return std::nullopt;
  double value = 0;
  for (const wchar_t c : digits) {
    const int digit = DigitValue(c);
    if (digit >= radix) return std::nullopt;
    value = value * radix + digit;
  }
  return value;
}

// Sign, digits with at most one decimal point (at least one digit), optional exponent.
std::optional<double> DecimalValue(std::wstring_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == L'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == L'E' || text[i] == L'e' || text[i] == L'D' || text[i] == L'd')) {
    ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  std::wstring plain(text);
  for (auto& c : plain) {
    if (c == L'D' || c == L'd') c = L'E';
  }
  wchar_t* end = nullptr;
  const double value = std::wcstod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> NumericValueOfText(std::wstring_view text) {
  const auto first = text.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(L' ');
  const std::wstring_view core = text.substr(first, last - first + 1);
  if (core.size() >= 2 && core[0] == L'&') {
    if (core[1] == L'H' || core[1] == L'h') return RadixValue(core.substr(2), 16);
    if (core[1] == L'O' || core[1] == L'o') return RadixValue(core.substr(2), 8);
    return std::nullopt;
  }
  return DecimalValue(core);
}

std::optional<double> NumericValueOf(const Variant& value) {
  switch (value.GetKind()) {
    case Variant::Kind::Boolean: return value.AsBool() ? -1.0 : 0.0;
    case Variant::Kind::Integer: return static_cast<double>(value.AsInteger());
    case Variant::Kind::Double: return value.AsDouble();
    case Variant::Kind::Text: return NumericValueOfText(value.AsText());
    default: return std::nullopt;
  }
}

std::optional<std::wstring> TextOf(const Variant& value) {
  switch (value.GetKind()) {
    case Variant::Kind::Empty: return std::wstring();
    case Variant::Kind::Boolean: return std::wstring(value.AsBool() ? L"True" : L"False");
    case Variant::Kind::Integer: return std::to_wstring(value.AsInteger());
    case Variant::Kind::Double: {
      // Fifteen significant digits, as the runtime prints a Double.
      wchar_t buffer[40];
      std::swprintf(buffer, std::size(buffer), L"%.15G", value.AsDouble());
      return std::wstring(buffer);
    }
    case Variant::Kind::Text: return value.AsText();
    default: return std::nullopt;
  }
}

std::optional<std::int32_t> Int32Of(const Variant& value) {
  if (value.GetKind() == Variant::Kind::Empty) return 0;
  if (value.GetKind() == Variant::Kind::Integer) {
    const auto whole = value.AsInteger();
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(whole);
  }
  const auto number = NumericValueOf(value);
  // NaN and the infinities have no whole-number value (and converting them is undefined).
  if (!number || !std::isfinite(*number)) return std::nullopt;
  const double rounded = std::nearbyint(*number);  // default rounding: halves to even
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

namespace {

// Numbers in the comparison sense: truth values, whole and floating-point numbers, and empty (0).
std::optional<double> ComparableNumber(const Variant& value) {
  if (value.GetKind() == Variant::Kind::Empty) return 0.0;
  if (value.GetKind() == Variant::Kind::Text) return std::nullopt;
  return NumericValueOf(value);
}

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::optional<int> CompareValues(const Variant& a, const Variant& b) {
  using Kind = Variant::Kind;
  const auto comparable = [](const Variant& v) {
    const auto kind = v.GetKind();
    return kind != Kind::Null && kind != Kind::Array && kind != Kind::Nothing;
  };
  if (!comparable(a) || !comparable(b)) return std::nullopt;
  if (a.GetKind() == Kind::Integer && b.GetKind() == Kind::Integer) {
    return Order(a.AsInteger(), b.AsInteger());
  }
  const auto numberA = ComparableNumber(a);
  const auto numberB = ComparableNumber(b);
  if (numberA && numberB) return Order(*numberA, *numberB);
  if (numberA && a.GetKind() != Kind::Empty) return -1;  // a number sorts before any text
  if (numberB && b.GetKind() != Kind::Empty) return 1;
  // Texts, with empty standing for "": by character code.
  const std::wstring_view textA = a.IsText() ? std::wstring_view(a.AsText()) : std::wstring_view();
  const std::wstring_view textB = b.IsText() ? std::wstring_view(b.AsText()) : std::wstring_view();
  return textA.compare(textB) < 0 ? -1 : (textA == textB ? 0 : 1);
}

}  // namespace dav
