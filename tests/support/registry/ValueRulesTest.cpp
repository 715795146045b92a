// The emptiness test and the ascending sort of the registry wrapper.
#include "support/registry/ValueRules.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

// Covers IsNothingValue and SortedAscending. IsNothingValue counts empty, null, zero and false
// values, and arrays made only of such values, as nothing. SortedAscending returns a sorted copy
// of an array, ordering numbers by value and texts by character code. Text and Int shorten the
// Variant factory calls in the case tables.
Variant Text(const wchar_t* text) { return Variant::FromText(text); }
Variant Int(std::int64_t value) { return Variant::FromInteger(value); }

TEST(IsNothingValue, TrueForEveryKindOfNothing) {
  // Numeric texts count by their value, so "0" and " 0.0 " are nothing. Nesting is followed: an
  // array of an empty text, a zero and an array holding Null is nothing.
  const Variant nothings[] = {
      Variant(),          Variant::Null(),         Variant::Nothing(),
      Text(L""),          Text(L"0"),              Text(L" 0.0 "),
      Int(0),             Variant::FromDouble(0),  Variant::FromBool(false),
      Variant::FromArray({}),
      Variant::FromArray({Text(L""), Int(0), Variant::FromArray({Variant::Null()})}),
  };
  for (std::size_t i = 0; i < std::size(nothings); ++i) {
    EXPECT_TRUE(IsNothingValue(nothings[i])) << "case " << i;
  }
}

TEST(IsNothingValue, FalseForAnythingWithContent) {
  // A lone space or "00x" is not a zero number and counts as content. One non-empty element
  // anywhere, even nested, makes the whole array something.
  const Variant somethings[] = {
      Text(L" "),           Text(L"a"),   Text(L"00x"), Int(1),
      Variant::FromDouble(-0.5), Variant::FromBool(true),
      Variant::FromArray({Text(L""), Text(L"Run")}),
      Variant::FromArray({Variant::FromArray({Int(3)})}),
  };
  for (std::size_t i = 0; i < std::size(somethings); ++i) {
    EXPECT_FALSE(IsNothingValue(somethings[i])) << "case " << i;
  }
}

TEST(SortedAscending, SortsNumbersByValueAndTextsByCharacterCode) {
  EXPECT_EQ(SortedAscending(Variant::FromArray({Int(10), Int(-3), Variant::FromDouble(2.5), Int(2)})),
            Variant::FromArray({Int(-3), Int(2), Variant::FromDouble(2.5), Int(10)}));
  EXPECT_EQ(SortedAscending(Variant::FromArray({Text(L"b"), Text(L"B"), Text(L"a"), Text(L"10"),
                                                Text(L"9")})),
            Variant::FromArray({Text(L"10"), Text(L"9"), Text(L"B"), Text(L"a"), Text(L"b")}));
  // Between an integer and a text, 5 sorts before "1", so mixed pairs are not ordered by numeric
  // value.
  EXPECT_EQ(SortedAscending(Variant::FromArray({Text(L"1"), Int(5)})),
            Variant::FromArray({Int(5), Text(L"1")}));
}

TEST(SortedAscending, EqualElementsEndInReverseOrderOfAppearance) {
  // Four values that compare equal but can be told apart.
  const Variant zeroes = Variant::FromArray(
      {Int(0), Variant::FromBool(false), Variant::FromDouble(0), Variant(), Int(-1)});
  // -1 comes first, and the four equal values follow in exactly the reverse of their input order,
  // so the sort is not stable.
  EXPECT_EQ(SortedAscending(zeroes),
            Variant::FromArray({Int(-1), Variant(), Variant::FromDouble(0),
                                Variant::FromBool(false), Int(0)}));
}

TEST(SortedAscending, LeavesTheOriginalAndNonArraysAlone) {
  const Variant list = Variant::FromArray({Int(2), Int(1)});
  const Variant sorted = SortedAscending(list);
  EXPECT_EQ(list, Variant::FromArray({Int(2), Int(1)}));
  EXPECT_EQ(sorted, Variant::FromArray({Int(1), Int(2)}));
  EXPECT_EQ(SortedAscending(Text(L"cba")), Text(L"cba"));
  EXPECT_EQ(SortedAscending(Variant::FromArray({})), Variant::FromArray({}));
}

TEST(SortedAscending, IncomparableElementsStopTheMove) {
  // Null cannot be compared, so it stays where it is and nothing moves past it: 3 stays ahead of
  // it and only the 2 and 1 after it are sorted.
  EXPECT_EQ(SortedAscending(Variant::FromArray({Int(3), Variant::Null(), Int(2), Int(1)})),
            Variant::FromArray({Int(3), Variant::Null(), Int(1), Int(2)}));
}

}  // namespace
}  // namespace dav
