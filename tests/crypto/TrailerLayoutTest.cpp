/*
 * Checks how a file is split into data and a trailing field whose length is its last byte, and how
 * that length byte is made. An empty file, or a length needing more bytes than precede the length
 * byte, gives no result.
 */
#include "crypto/TrailerLayout.h"

#include <gtest/gtest.h>

#include <optional>

namespace dav {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct SplitCase {
  const char* name;
  Bytes file;
  std::optional<std::pair<Bytes, Bytes>> expected;  // data, field
};

class SplitTrailerTest : public ::testing::TestWithParam<SplitCase> {};

// In {1,2,3,9,8,2} the last byte, 2, takes 9 and 8 as the field and leaves 1, 2, 3 as data;
// {7,7,3} asks for three bytes where two exist and is refused.
TEST_P(SplitTrailerTest, TakesTheFieldNamedByTheLastByte) {
  const auto parts = SplitTrailer(GetParam().file);
  ASSERT_EQ(parts.has_value(), GetParam().expected.has_value());
  if (!parts) return;
  EXPECT_EQ(Bytes(parts->data.begin(), parts->data.end()), GetParam().expected->first);
  EXPECT_EQ(Bytes(parts->field.begin(), parts->field.end()), GetParam().expected->second);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SplitTrailerTest,
    ::testing::Values(
        SplitCase{"DataFieldAndLength", {1, 2, 3, 9, 8, 2}, std::pair(Bytes{1, 2, 3}, Bytes{9, 8})},
        SplitCase{"EmptyField", {1, 2, 0}, std::pair(Bytes{1, 2}, Bytes{})},
        SplitCase{"OnlyTheLengthByte", {0}, std::pair(Bytes{}, Bytes{})},
        SplitCase{"FieldFillsTheFile", {7, 7, 2}, std::pair(Bytes{}, Bytes{7, 7})},
        SplitCase{"EmptyFile", {}, std::nullopt},
        SplitCase{"LengthOneBeyondTheFile", {7, 7, 3}, std::nullopt},
        SplitCase{"LengthFarBeyondTheFile", {1, 255}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One byte holds lengths up to 255, so a 256-byte field has no length byte.
TEST(TrailerLengthByte, DescribesFieldsUpTo255Bytes) {
  EXPECT_EQ(TrailerLengthByte(Bytes{}), std::optional<std::uint8_t>(0));
  EXPECT_EQ(TrailerLengthByte(Bytes(255, 1)), std::optional<std::uint8_t>(255));
  EXPECT_EQ(TrailerLengthByte(Bytes(256, 1)), std::nullopt);
}

}  // namespace
}  // namespace dav
