// Value data by type: what reading gives and what writing stores.
#include "support/registry/RegistryData.h"

#include <gtest/gtest.h>

#include <limits>

namespace dav {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the conversions between registry value data and Variant values. ValueFromRegistryData
// turns a type and its bytes into text, raw characters or an array of texts, and
// ValueOfFailedQuery maps a query error code to a result. RegistryDataFromValue builds the bytes
// to store for one of four writable types, and the UTF-16 helpers convert between text and
// little-endian byte data. Utf16 is a short local name for the encoder, so expected byte vectors
// can be written as text.
Bytes Utf16(std::wstring_view text) { return Utf16DataFromText(text); }

TEST(ValueFromRegistryData, DescribesTheTypesItDoesNotRead) {
  const struct {
    std::uint32_t type;
    const wchar_t* result;
  } cases[] = {
      {0, L"Not defined value_type=REG_NONE"},
      {6, L"Not defined value_type=REG_LINK"},
      {8, L"Not defined value_type=REG_RESOURCE_LIST"},
      {9, L"Not defined value_type=REG_FULL_RESOURCE_DESCRIPTOR"},
      {10, L"Not defined value_type=REG_RESOURCE_REQUIREMENTS_LIST"},
      {11, L"value_type=11"},
      {4660, L"value_type=4660"},
      {0xFFFFFFFF, L"value_type=4294967295"},
  };
  // Every case passes the same three bytes. For these types the data is ignored: only the type is
  // described, by name where it is known and otherwise by its decimal number, so 0xFFFFFFFF gives
  // 4294967295.
  const Bytes data{1, 2, 3};
  for (const auto& c : cases) {
    EXPECT_EQ(ValueFromRegistryData(c.type, data, false), Variant::FromText(c.result)) << c.type;
  }
}

TEST(ValueFromRegistryData, TextsLoseOnlyTheirClosingNul) {
  // Only one closing NUL is dropped: "abc\0" gives "abc", data without a NUL is kept whole, and no
  // data at all gives empty text.
  EXPECT_EQ(ValueFromRegistryData(regtype::kSz, Utf16(std::wstring(L"abc\0", 4)), false),
            Variant::FromText(L"abc"));
  EXPECT_EQ(ValueFromRegistryData(regtype::kExpandSz, Utf16(std::wstring(L"%PATH%\0", 7)), false),
            Variant::FromText(L"%PATH%"));
  EXPECT_EQ(ValueFromRegistryData(regtype::kSz, Utf16(L"unended"), false),
            Variant::FromText(L"unended"));
  EXPECT_EQ(ValueFromRegistryData(regtype::kSz, {}, false), Variant::FromText(L""));
}

TEST(ValueFromRegistryData, BinaryAndNumbersAsHexPairsOrOneCharacterPerByte) {
  const Bytes one{0x01, 0x00, 0x00, 0x00};
  // With false, each byte becomes two uppercase hex digits and a space, so 4 bytes give 12
  // characters. With true, each byte becomes one character of the same value, 0x01 giving U+0001.
  EXPECT_EQ(ValueFromRegistryData(regtype::kDword, one, false), Variant::FromText(L"01 00 00 00 "));
  EXPECT_EQ(ValueFromRegistryData(regtype::kDword, one, true),
            Variant::FromText(std::wstring(L"\x01\0\0\0", 4)));
  const Bytes binary{0xAB, 0x0F, 0xFF};
  EXPECT_EQ(ValueFromRegistryData(regtype::kBinary, binary, false), Variant::FromText(L"AB 0F FF "));
  EXPECT_EQ(ValueFromRegistryData(regtype::kBinary, binary, true),
            Variant::FromText(L"\xAB\x0F\xFF"));
  EXPECT_EQ(ValueFromRegistryData(regtype::kBinary, {}, false), Variant::FromText(L""));
  // Big-endian numbers are not turned into hex even with false: the bytes 0, 0, 1, 2 become four
  // characters of those values.
  EXPECT_EQ(ValueFromRegistryData(regtype::kDwordBigEndian, Bytes{0, 0, 1, 2}, false),
            Variant::FromText(std::wstring(L"\0\0\x01\x02", 4)));
}

TEST(ValueFromRegistryData, MultiTextGivesOneTextPerPiece) {
  const auto texts = [](std::initializer_list<const wchar_t*> items) {
    std::vector<Variant> v;
    for (const auto* item : items) v.push_back(Variant::FromText(item));
    return Variant::FromArray(std::move(v));
  };
  // Only the final closing NUL is dropped and the rest is split at each NUL. So "a\0b\0\0" ends
  // with an empty piece and "\0\0" gives two empty texts; data without a closing NUL keeps its
  // last piece, and empty data gives an empty array.
  EXPECT_EQ(ValueFromRegistryData(regtype::kMultiSz, Utf16(std::wstring(L"a\0b\0\0", 5)), false),
            texts({L"a", L"b", L""}));
  EXPECT_EQ(ValueFromRegistryData(regtype::kMultiSz, Utf16(std::wstring(L"\0\0", 2)), false),
            texts({L"", L""}));
  EXPECT_EQ(ValueFromRegistryData(regtype::kMultiSz, Utf16(std::wstring(L"a\0b", 3)), false),
            texts({L"a", L"b"}));
  EXPECT_EQ(ValueFromRegistryData(regtype::kMultiSz, {}, false), texts({}));
}

TEST(ValueOfFailedQuery, MissingDeniedAndEveryOtherError) {
  // Error 2 gives an empty Variant, error 5 the access-denied text, and any other code its decimal
  // number inside the fixed message.
  EXPECT_EQ(ValueOfFailedQuery(2), Variant());
  EXPECT_EQ(ValueOfFailedQuery(5), Variant::FromText(L"Access Denied"));
  EXPECT_EQ(ValueOfFailedQuery(234), Variant::FromText(L"RegQueryValueEx Returned : (234)"));
  EXPECT_EQ(ValueOfFailedQuery(1018), Variant::FromText(L"RegQueryValueEx Returned : (1018)"));
}

TEST(RegistryDataFromValue, TextsEndWithOneNul) {
  for (const auto type : {regtype::kSz, regtype::kExpandSz}) {
    // Texts are written as UTF-16 code units plus one two-byte NUL, so "ab" takes 6 bytes. An
    // integer is first turned into its text, and Null gives no data.
    EXPECT_EQ(RegistryDataFromValue(type, Variant::FromText(L"ab"), Variant()),
              (Bytes{'a', 0, 'b', 0, 0, 0}));
    EXPECT_EQ(RegistryDataFromValue(type, Variant::FromInteger(7), Variant()),
              (Bytes{'7', 0, 0, 0}));
    EXPECT_FALSE(RegistryDataFromValue(type, Variant::Null(), Variant()).has_value());
  }
}

TEST(RegistryDataFromValue, NumbersAsFourBytesLeastSignificantFirst) {
  // 0x12345678 is stored least significant byte first. Text is parsed as a number, so "-1" becomes
  // four 0xFF bytes; non-numeric text, or 1e10, which is beyond 32 bits, gives no data.
  EXPECT_EQ(RegistryDataFromValue(regtype::kDword, Variant::FromInteger(0x12345678), Variant()),
            (Bytes{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(RegistryDataFromValue(regtype::kDword, Variant::FromText(L"-1"), Variant()),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(RegistryDataFromValue(regtype::kDword, Variant::FromText(L"x"), Variant()));
  EXPECT_FALSE(RegistryDataFromValue(regtype::kDword, Variant::FromDouble(1e10), Variant()));
}

TEST(RegistryDataFromValue, NumbersWithoutAFiniteValueAreRefused) {
  // Both signs of NaN and both infinities are refused, by the DWORD writer and by Int32Of alike.
  for (const double number : {std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(RegistryDataFromValue(regtype::kDword, Variant::FromDouble(number), Variant()))
        << number;
    EXPECT_FALSE(Int32Of(Variant::FromDouble(number)).has_value()) << number;
  }
}

TEST(RegistryDataFromValue, MultiTextSkipsNullEmptyAndLoneNulAdditions) {
  const auto multi = [](const Variant& first, const Variant& more) {
    return RegistryDataFromValue(regtype::kMultiSz, first, more);
  };
  // The first value and each addition become NUL-ended pieces, followed by one more NUL. In the
  // array, Null, empty text, a lone NUL and an empty Variant are skipped, while the integer 3 is
  // kept as "3".
  EXPECT_EQ(multi(Variant::FromText(L"a"), Variant()), Utf16(std::wstring(L"a\0\0", 3)));
  EXPECT_EQ(multi(Variant::FromText(L"a"), Variant::FromText(L"b")),
            Utf16(std::wstring(L"a\0b\0\0", 5)));
  EXPECT_EQ(multi(Variant::FromText(L"a"),
                  Variant::FromArray({Variant::FromText(L"b"), Variant::Null(), Variant::FromText(L""),
                                      Variant::FromText(std::wstring(1, L'\0')), Variant(),
                                      Variant::FromInteger(3)})),
            Utf16(std::wstring(L"a\0b\0" L"3\0\0", 7)));
  // An empty first text is still written as its own NUL plus the final one; a Nothing element
  // among the additions makes the whole write fail.
  EXPECT_EQ(multi(Variant::FromText(L""), Variant()), Utf16(std::wstring(L"\0\0", 2)));
  EXPECT_FALSE(multi(Variant::FromText(L"a"), Variant::FromArray({Variant::Nothing()})));
}

TEST(RegistryDataFromValue, OnlyFourTypesAreWritable) {
  for (std::uint32_t type = 0; type <= 12; ++type) {
    // Of types 0 to 12 only 1, 2, 4 and 7 (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_MULTI_SZ) are
    // writable; any other type gives no data even for a valid value.
    const bool writable = type == 1 || type == 2 || type == 4 || type == 7;
    EXPECT_EQ(IsWritableType(type), writable) << type;
    if (!writable) {
      EXPECT_FALSE(RegistryDataFromValue(type, Variant::FromText(L"1"), Variant())) << type;
    }
  }
}

TEST(Utf16Data, RoundTripsTextsOutsideTheBasicPlane) {
  // K, ä, s, e, the space, the emoji's surrogate pair and ! make 8 UTF-16 code units, so 16 bytes.
  const std::wstring text = L"K\u00e4se \U0001F600!";
  const Bytes data = Utf16(text);
  EXPECT_EQ(data.size(), 8u * 2);  // the emoji takes two code units
  EXPECT_EQ(TextFromUtf16Data(data), text);
}

}  // namespace
}  // namespace dav
