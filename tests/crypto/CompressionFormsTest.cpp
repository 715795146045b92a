/*
 * Checks the string and file forms of the compression class against its byte-array form. A string
 * becomes bytes one character per byte and is compressed. The result comes back as text with one
 * character per compressed byte, and both size values are set. Decompressing a string needs the
 * original character count. A failed decompression leaves the text as it was. Files whose names
 * hold characters beyond ASCII come back with the same bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "crypto/ByteText.h"
#include "crypto/ScratchFolder.h"
#include "crypto/TestData.h"
#include "crypto/cCryptoAPIandCompression.h"

namespace dav {
namespace {

TEST(CompressionForms, AStringIsCompressedAsItsAnsiBytesOneCharacterPerByte) {
  cCryptoAPIandCompression crypto;
  // The two characters after the generated text lie beyond ASCII but their code points fit in one
  // byte, so the one-character-per-byte rule is checked above 127 as well.
  const std::wstring original = BytesToText(testing::TextLikeBytes(5000)) + L"Gr\u00FC\u00DFe";
  std::vector<std::uint8_t> expected = TextToBytes(original);
  ASSERT_EQ(crypto.CompressByteArray(expected, 9), Z_OK);

  std::wstring text = original;
  ASSERT_EQ(crypto.CompressString(text, 9), Z_OK);
  EXPECT_EQ(TextToBytes(text), expected);
  EXPECT_EQ(crypto.ValueDecompressedSize(), static_cast<std::int32_t>(original.size()));
  EXPECT_EQ(crypto.ValueCompressedSize(), static_cast<std::int32_t>(text.size()));

  // Decompression is given the original character count, 5005 here: the 5000 generated characters
  // and the five of the greeting.
  ASSERT_EQ(crypto.DecompressString(text, static_cast<std::int32_t>(original.size())), Z_OK);
  EXPECT_EQ(text, original);
}

TEST(CompressionForms, AFailedStringDecompressionKeepsTheText) {
  cCryptoAPIandCompression crypto;
  std::wstring text = L"not a zlib stream";
  EXPECT_EQ(crypto.DecompressString(text, 100), Z_DATA_ERROR);
  EXPECT_EQ(text, L"not a zlib stream");
}

TEST(CompressionForms, FilesWithWideNamesRoundTrip) {
  testing::ScratchFolder folder;
  // Each name adds characters beyond ASCII, one of them beyond one byte, so the wide path must
  // reach the file system whole; level -1 asks zlib for its default.
  const auto in = folder.File("in").wstring() + L"\u00E4\u4E00.txt";
  const auto packed = folder.File("packed").wstring() + L"\u00F6.z";
  const auto out = folder.File("out").wstring() + L"\u00FC.txt";
  const auto source = testing::TextLikeBytes(30000);
  testing::WriteBytes(in, source);

  cCryptoAPIandCompression crypto;
  ASSERT_EQ(crypto.CompressFile(in, packed, -1), Z_OK);
  ASSERT_EQ(crypto.DecompressFile(packed, out), Z_OK);
  EXPECT_EQ(testing::ReadBytes(out), source);
}

}  // namespace
}  // namespace dav
