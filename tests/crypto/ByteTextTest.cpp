#include "crypto/ByteText.h"

#include <gtest/gtest.h>

#include "crypto/TestData.h"

namespace dav {
namespace {

TEST(ByteText, EveryByteIsOneCharacterAndComesBack) {
  const auto bytes = testing::AllByteValues();
  const std::wstring text = BytesToText(bytes);
  ASSERT_EQ(text.size(), bytes.size());
  EXPECT_EQ(TextToBytes(text), bytes);
}

TEST(ByteText, AsciiBytesAreTheirCharacters) {
  const std::vector<std::uint8_t> bytes = {'S', 'a', 'l', 't', 0, '\r', '\n', '~'};
  EXPECT_EQ(BytesToText(bytes), std::wstring(L"Salt\0\r\n~", 8));
  EXPECT_EQ(TextToBytes(std::wstring(L"Salt\0\r\n~", 8)), bytes);
}

}  // namespace
}  // namespace dav
