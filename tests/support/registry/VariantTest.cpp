// The value type's conversions and comparison, as the registry wrapper relies on them.
#include "support/registry/Variant.h"

#include <gtest/gtest.h>

#include <limits>

namespace dav {
namespace {

// Covers the Variant conversions the registry wrapper depends on: parsing numeric text, turning
// values into text, rounding to a 32-bit integer, and a three-way comparison that gives no value
// for operands it cannot compare.
TEST(NumericValueOfText, AcceptsTheRuntimesNumericForms) {
  const struct {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"0", 0},          {L" 42 ", 42},    {L"-7", -7},     {L"+3.5", 3.5},
      {L".5", 0.5},       {L"1.5E3", 1500}, {L"2e-1", 0.2},  {L"&HFF", 255},
      {L"&h10", 16},      {L"&O17", 15},    {L"0.0", 0},     {L"1D2", 100},
  };
  // Surrounding spaces, a sign, a leading point, exponents marked E or D, and &H hex or &O octal
  // prefixes in either case are all accepted; 1D2 is 1 times 10 squared, 100.
  for (const auto& c : cases) {
    const auto value = NumericValueOfText(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
  }
}

TEST(NumericValueOfText, RejectsTextsThatAreNotNumbers) {
  // Rejected: empty or blank text, trailing letters, a second point, an exponent missing its
  // mantissa or its digits, a prefix without valid digits, and a space after the sign.
  for (const wchar_t* text : {L"", L"   ", L"abc", L"1a", L"1.2.3", L"E5", L"1E", L"&H", L"&HG",
                              L"&O8", L"- 1", L"."}) {
    EXPECT_FALSE(NumericValueOfText(text).has_value()) << text;
  }
}

TEST(TextOf, ConvertsAsTheRuntimeDoes) {
  EXPECT_EQ(TextOf(Variant()), L"");
  EXPECT_EQ(TextOf(Variant::FromBool(true)), L"True");
  EXPECT_EQ(TextOf(Variant::FromBool(false)), L"False");
  EXPECT_EQ(TextOf(Variant::FromInteger(-12)), L"-12");
  EXPECT_EQ(TextOf(Variant::FromDouble(2.5)), L"2.5");
  EXPECT_EQ(TextOf(Variant::FromText(L"x")), L"x");
  EXPECT_FALSE(TextOf(Variant::Null()).has_value());
  EXPECT_FALSE(TextOf(Variant::Nothing()).has_value());
  EXPECT_FALSE(TextOf(Variant::FromArray({})).has_value());
}

TEST(Int32Of, RoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. True gives -1 and an empty
  // Variant 0, while 2^31, one past the largest 32-bit value, is refused.
  EXPECT_EQ(Int32Of(Variant::FromDouble(2.5)), 2);
  EXPECT_EQ(Int32Of(Variant::FromDouble(3.5)), 4);
  EXPECT_EQ(Int32Of(Variant::FromText(L" 17 ")), 17);
  EXPECT_EQ(Int32Of(Variant::FromBool(true)), -1);
  EXPECT_EQ(Int32Of(Variant()), 0);
  EXPECT_EQ(Int32Of(Variant::FromInteger(std::numeric_limits<std::int32_t>::min())),
            std::numeric_limits<std::int32_t>::min());
  EXPECT_FALSE(Int32Of(Variant::FromInteger(std::int64_t{1} << 31)).has_value());
  EXPECT_FALSE(Int32Of(Variant::FromDouble(3e9)).has_value());
  EXPECT_FALSE(Int32Of(Variant::FromText(L"seven")).has_value());
  EXPECT_FALSE(Int32Of(Variant::Null()).has_value());
}

TEST(CompareValues, NumbersByValueTextsByCharacterCode) {
  // Results are -1, 0 or 1. True sorts below 0, matching its conversion to -1, and an empty
  // Variant equals both 0 and the empty text.
  EXPECT_EQ(CompareValues(Variant::FromInteger(2), Variant::FromDouble(10.0)), -1);
  EXPECT_EQ(CompareValues(Variant::FromBool(true), Variant::FromInteger(0)), -1);
  EXPECT_EQ(CompareValues(Variant(), Variant::FromInteger(0)), 0);
  // Texts compare by character code, so "10" is below "9" and uppercase "Z" below lowercase "a";
  // between a number and a text, the number is lower whatever its value.
  EXPECT_EQ(CompareValues(Variant::FromText(L"10"), Variant::FromText(L"9")), -1);
  EXPECT_EQ(CompareValues(Variant::FromText(L"Z"), Variant::FromText(L"a")), -1);
  EXPECT_EQ(CompareValues(Variant::FromText(L"b"), Variant::FromText(L"B")), 1);
  EXPECT_EQ(CompareValues(Variant(), Variant::FromText(L"")), 0);
  EXPECT_EQ(CompareValues(Variant::FromInteger(99), Variant::FromText(L"1")), -1);
  EXPECT_EQ(CompareValues(Variant::FromText(L"1"), Variant::FromInteger(99)), 1);
  EXPECT_FALSE(CompareValues(Variant::Null(), Variant::FromInteger(1)).has_value());
  EXPECT_FALSE(CompareValues(Variant::FromArray({}), Variant::FromInteger(1)).has_value());
}

}  // namespace
}  // namespace dav
