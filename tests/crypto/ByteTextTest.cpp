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

// Multi-byte and UTF-8 code pages would join bytes into characters or refuse them; byte texts
// keep one character per byte there through a fixed single-byte mapping.
TEST(ByteText, KeepsOneCharacterPerByteWhateverTheSystemCodePage) {
  struct Case {
    unsigned ansi;
    unsigned used;
  };
  for (const Case c : {Case{1252, 1252}, Case{1251, 1251}, Case{1250, 1250}, Case{932, 1252},
                       Case{936, 1252}, Case{949, 1252}, Case{65001, 1252}}) {
    EXPECT_EQ(ByteTextCodePage(c.ansi), c.used) << c.ansi;
    const auto bytes = testing::AllByteValues();
    const std::wstring text = BytesToText(bytes, ByteTextCodePage(c.ansi));
    EXPECT_EQ(text.size(), bytes.size()) << c.ansi;
    EXPECT_EQ(TextToBytes(text, ByteTextCodePage(c.ansi)), bytes) << c.ansi;
  }
}

}  // namespace
}  // namespace dav
