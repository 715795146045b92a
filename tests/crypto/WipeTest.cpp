/*
 * Checks that WipeBytes zeroes every byte of the span it is given, an empty span included, and
 * touches no byte after it.
 */
#include "crypto/Wipe.h"

#include <gtest/gtest.h>

#include "crypto/TestData.h"

namespace dav {
namespace {

TEST(WipeBytes, LeavesOnlyZerosOfAnyLength) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{20}, std::size_t{256}}) {
    auto bytes = testing::AllByteValues();
    bytes.resize(length, 0xA5);
    bytes.push_back(0x5A);  // past the wiped part
    WipeBytes(std::span<std::uint8_t>(bytes).first(length));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1),
              std::vector<std::uint8_t>(length, 0));
    EXPECT_EQ(bytes.back(), 0x5A);
  }
}

}  // namespace
}  // namespace dav
