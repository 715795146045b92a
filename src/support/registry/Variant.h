#pragma once
// The values that registry reads return and that registry writes accept, as the Basic runtime's
// Variant knows them: empty, null, truth value, whole number, floating-point number, text, array
// (index from 0) and an object reference to nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dav {

class Variant {
 public:
  enum class Kind { Empty, Null, Boolean, Integer, Double, Text, Array, Nothing };

  Variant() = default;  // empty
  static Variant Null();
  static Variant Nothing();
  static Variant FromBool(bool value);
  static Variant FromInteger(std::int64_t value);
  static Variant FromDouble(double value);
  static Variant FromText(std::wstring value);
  static Variant FromArray(std::vector<Variant> elements);

  Kind GetKind() const;
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsText() const { return GetKind() == Kind::Text; }

  // The contents; each may only be asked of a value of its own kind.
  bool AsBool() const { return std::get<bool>(value_); }
  std::int64_t AsInteger() const { return std::get<std::int64_t>(value_); }
  double AsDouble() const { return std::get<double>(value_); }
  const std::wstring& AsText() const { return std::get<std::wstring>(value_); }
  const std::vector<Variant>& Elements() const { return std::get<std::vector<Variant>>(value_); }

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) = default;
  };
  struct NothingTag {
    friend bool operator==(NothingTag, NothingTag) = default;
  };
  std::variant<std::monostate, NullTag, bool, std::int64_t, double, std::wstring,
               std::vector<Variant>, NothingTag>
      value_;
};

// The number a text stands for when the runtime takes it as numeric: blanks around it, a sign,
// digits with one decimal point, an exponent ("1.5E3"), or "&H"/"&O" followed by hexadecimal or
// octal digits. Nothing when the text is not numeric.
std::optional<double> NumericValueOfText(std::wstring_view text);

// Numeric for the runtime: a number, a truth value (True = -1), or a text NumericValueOfText takes.
std::optional<double> NumericValueOf(const Variant& value);

// The text conversion of the runtime (CStr): empty gives "", True/False "True"/"False", numbers
// their decimal text. Null, arrays and object references have no text.
std::optional<std::wstring> TextOf(const Variant& value);

// The signed 32-bit conversion of the runtime (CLng): halves round to the even neighbour; nothing
// for values that are not numeric, not finite (NaN, infinities) or lie outside the 32-bit range.
std::optional<std::int32_t> Int32Of(const Variant& value);

// The ordinary comparison of two values: numbers (truth values and empty included) by value,
// texts by character code with letter case significant, empty as "" against a text, any number
// below any text. Nothing when the two cannot be compared (null, arrays, object references).
std::optional<int> CompareValues(const Variant& a, const Variant& b);

}  // namespace dav
