/*
 * Checks the zlib wrapper against zlib itself. A byte array is compressed in place into a buffer
 * of the input plus 1% plus 12, rounded half to even. The result must equal compress2's at the
 * same level, with both sizes set. Decompression needs the exact original size. Files hold that
 * size as four little-endian bytes, then the stream. The tests check that each failure returns
 * zlib's code and leaves the input, the sizes and any old destination file as they were, with no
 * partial file.
 */
#include "crypto/ZlibCompression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "crypto/ScratchFolder.h"
#include "crypto/TestData.h"

namespace dav {
namespace {

using testing::AllByteValues;
using testing::RandomBytes;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::TextLikeBytes;
using testing::WriteBytes;

struct BufferSizeCase {
  std::int64_t n;
  std::size_t expected;
};

class CompressionBufferSizeTest : public ::testing::TestWithParam<BufferSizeCase> {};

// n × 1.01 + 12, rounded half to even: 1000 gives exactly 1022, and 49 gives 61.49, so 61.
TEST_P(CompressionBufferSizeTest, IsTheInputPlusOnePercentPlusTwelveRoundedHalfToEven) {
  EXPECT_EQ(CompressionBufferSize(GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formula, CompressionBufferSizeTest,
    ::testing::Values(BufferSizeCase{0, 12}, BufferSizeCase{1, 13}, BufferSizeCase{49, 61},
                      BufferSizeCase{50, 62},    // 62.5: tie, down to even
                      BufferSizeCase{51, 64},    // 63.51
                      BufferSizeCase{150, 164},  // 163.5: tie, up to even
                      BufferSizeCase{250, 264},  // 264.5: tie, down to even
                      BufferSizeCase{1000, 1022}));

// Reference output: compress2 into a buffer of compressBound bytes, cut to the length zlib
// reports; a failure is recorded but the function still returns.
std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& data, int level) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(length);
  EXPECT_EQ(compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), level),
            Z_OK);
  out.resize(length);
  return out;
}

struct RoundTripCase {
  const char* name;
  std::vector<std::uint8_t> data;
  int level;
};

class CompressionRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CompressionRoundTripTest, ByteArrayComesBackWithBothSizesSet) {
  const auto& original = GetParam().data;
  ZlibCompression zlib;
  auto data = original;

  ASSERT_EQ(zlib.CompressByteArray(data, GetParam().level), Z_OK);
  EXPECT_EQ(data, ZlibCompress(original, GetParam().level));
  EXPECT_EQ(zlib.ValueDecompressedSize(), static_cast<std::int32_t>(original.size()));
  EXPECT_EQ(zlib.ValueCompressedSize(), static_cast<std::int32_t>(data.size()));
  // The output must never need more than the buffer the formula gives.
  EXPECT_LE(data.size(), CompressionBufferSize(static_cast<std::int64_t>(original.size())));

  const auto compressedSize = static_cast<std::int32_t>(data.size());
  ASSERT_EQ(zlib.DecompressByteArray(data, static_cast<std::int32_t>(original.size())), Z_OK);
  EXPECT_EQ(data, original);
  // After decompression the compressed size still equals the stream's length, and the decompressed
  // size equals the original's.
  EXPECT_EQ(zlib.ValueCompressedSize(), compressedSize);
  EXPECT_EQ(zlib.ValueDecompressedSize(), static_cast<std::int32_t>(original.size()));
}

// Level -1 is zlib's default, 0 only stores and 9 compresses best.
INSTANTIATE_TEST_SUITE_P(
    InputsAndLevels, CompressionRoundTripTest,
    ::testing::Values(RoundTripCase{"EmptyDefault", {}, -1}, RoundTripCase{"EmptyStored", {}, 0},
                      RoundTripCase{"OneByte", {0x41}, 9},
                      RoundTripCase{"TextDefault", TextLikeBytes(100000), -1},
                      RoundTripCase{"TextStored", TextLikeBytes(100000), 0},
                      RoundTripCase{"TextBest", TextLikeBytes(100000), 9},
                      RoundTripCase{"IncompressibleDefault", RandomBytes(100000), -1},
                      RoundTripCase{"IncompressibleStored", RandomBytes(300000), 0},
                      RoundTripCase{"IncompressibleBest", RandomBytes(100000), 9},
                      RoundTripCase{"AllByteValues", AllByteValues(), 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZlibCompression, IncompressibleInputGrowsButFitsTheBuffer) {
  const auto original = RandomBytes(65536, 7);
  ZlibCompression zlib;
  auto data = original;
  ASSERT_EQ(zlib.CompressByteArray(data, 9), Z_OK);
  EXPECT_GT(data.size(), original.size());
  // For 65536 bytes the buffer is 65536 × 1.01 + 12 = 66201.36, so 66201 bytes.
  EXPECT_LE(data.size(), CompressionBufferSize(65536));
}

TEST(ZlibCompression, AnInvalidLevelIsZlibsStreamErrorAndChangesNothing) {
  ZlibCompression zlib;
  auto data = TextLikeBytes(1000);
  ASSERT_EQ(zlib.CompressByteArray(data, 9), Z_OK);
  const auto sizes = std::pair(zlib.ValueCompressedSize(), zlib.ValueDecompressedSize());
  auto other = TextLikeBytes(500, 3);
  // Level 10 is outside zlib's range; the array and the sizes from the call before must stay as
  // they were.
  EXPECT_EQ(zlib.CompressByteArray(other, 10), Z_STREAM_ERROR);
  EXPECT_EQ(other, TextLikeBytes(500, 3));
  EXPECT_EQ(std::pair(zlib.ValueCompressedSize(), zlib.ValueDecompressedSize()), sizes);
}

TEST(ZlibCompression, DecompressionFailuresReturnZlibsCodeAndKeepTheData) {
  ZlibCompression zlib;
  const auto original = TextLikeBytes(20000);
  auto stream = original;
  ASSERT_EQ(zlib.CompressByteArray(stream, -1), Z_OK);

  auto tooSmall = stream;
  // A claimed size of 100 is far below the 20000 bytes the stream gives, so zlib runs out of
  // output room.
  EXPECT_EQ(zlib.DecompressByteArray(tooSmall, 100), Z_BUF_ERROR);
  EXPECT_EQ(tooSmall, stream);

  auto garbage = RandomBytes(500, 5);
  EXPECT_EQ(zlib.DecompressByteArray(garbage, 20000), Z_DATA_ERROR);
  EXPECT_EQ(garbage, RandomBytes(500, 5));

  auto negative = stream;
  // A negative claimed size is refused as a data error.
  EXPECT_EQ(zlib.DecompressByteArray(negative, -1), Z_DATA_ERROR);
  EXPECT_EQ(negative, stream);
}

// A stream that claims more than it holds is reported rather than trusted: the output grows with
// what the stream delivers, so a small stream claiming 2 GiB costs no more than its real size.
TEST(ZlibCompression, AStreamThatEndsShortOfTheOriginalSizeIsADataError) {
  const std::vector<std::uint8_t> original(8 * 1024 * 1024, 0);  // near deflate's highest ratio
  auto stream = original;
  ZlibCompression zlib;
  ASSERT_EQ(zlib.CompressByteArray(stream, -1), Z_OK);
  const auto sizes = std::pair(zlib.ValueCompressedSize(), zlib.ValueDecompressedSize());
  // Only the stream for "hi" decompresses, so a 2 MB input yields two bytes whatever it claims.
  auto twoBytes = ZlibCompress({'h', 'i'}, -1);
  twoBytes.resize(twoBytes.size() + 2'000'000, 0);  // a 2 MB input whose stream gives 2 bytes
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::int32_t claimed;
  };
  // Each claim is larger than what its stream gives, in the second case by one byte, so each must
  // end short and be a data error.
  for (const auto& c : {Case{"8 MiB claiming 2 GiB", stream, std::numeric_limits<std::int32_t>::max()},
                        Case{"8 MiB claiming one byte more", stream,
                             static_cast<std::int32_t>(original.size() + 1)},
                        Case{"2 bytes in 2 MB claiming 2 GiB", twoBytes, 2'000'000'000}}) {
    auto data = c.data;
    EXPECT_EQ(zlib.DecompressByteArray(data, c.claimed), Z_DATA_ERROR) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  // The failed calls leave the sizes of the last successful compression.
  EXPECT_EQ(std::pair(zlib.ValueCompressedSize(), zlib.ValueDecompressedSize()), sizes);

  // With the true size the same stream decompresses, so the failures above came from the claims
  // alone.
  auto data = stream;
  ASSERT_EQ(zlib.DecompressByteArray(data, static_cast<std::int32_t>(original.size())), Z_OK);
  EXPECT_EQ(data, original);
}

// The value's two's-complement bits as four bytes, low byte first: 5000 is 0x1388, so 88 13 00 00.
std::vector<std::uint8_t> LengthField(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ZlibCompressionFile, LayoutIsTheLengthLittleEndianThenTheZlibStream) {
  ScratchFolder folder;
  const auto source = TextLikeBytes(70000);
  WriteBytes(folder.File("in.txt"), source);
  // Longer than the result, so old bytes left past the new end would show in the comparison.
  WriteBytes(folder.File("out.z"), RandomBytes(200000));  // longer than the result

  ZlibCompression zlib;
  ASSERT_EQ(zlib.CompressFile(folder.File("in.txt"), folder.File("out.z"), 6), Z_OK);
  // The file is the 4-byte length 70000 followed by exactly what compress2 gives at level 6.
  EXPECT_EQ(ReadBytes(folder.File("out.z")), Concat(LengthField(70000), ZlibCompress(source, 6)));
  EXPECT_EQ(zlib.ValueDecompressedSize(), 70000);

  WriteBytes(folder.File("back.txt"), RandomBytes(200000));
  ASSERT_EQ(zlib.DecompressFile(folder.File("out.z"), folder.File("back.txt")), Z_OK);
  EXPECT_EQ(ReadBytes(folder.File("back.txt")), source);
}

TEST(ZlibCompressionFile, EmptyFileRoundTrips) {
  ScratchFolder folder;
  WriteBytes(folder.File("empty"), {});
  ZlibCompression zlib;
  ASSERT_EQ(zlib.CompressFile(folder.File("empty"), folder.File("empty.z"), -1), Z_OK);
  ASSERT_EQ(zlib.DecompressFile(folder.File("empty.z"), folder.File("back")), Z_OK);
  // An empty input still gives an output file, empty rather than missing.
  EXPECT_TRUE(std::filesystem::exists(folder.File("back")));
  EXPECT_TRUE(ReadBytes(folder.File("back")).empty());
}

TEST(ZlibCompressionFile, AMissingInputIsZlibsFileError) {
  ScratchFolder folder;
  ZlibCompression zlib;
  EXPECT_EQ(zlib.CompressFile(folder.File("none"), folder.File("out"), -1), Z_ERRNO);
  EXPECT_EQ(zlib.DecompressFile(folder.File("none"), folder.File("out")), Z_ERRNO);
  // Neither call may leave an output file when the input cannot be opened.
  EXPECT_FALSE(std::filesystem::exists(folder.File("out")));
}

struct MalformedCase {
  const char* name;
  std::vector<std::uint8_t> file;
};

// A valid 5000-byte stream, used as the body of several malformed files.
std::vector<std::uint8_t> Stream() { return ZlibCompress(TextLikeBytes(5000), -1); }

// Cut to 40 bytes, the stream ends before its data does.
std::vector<std::uint8_t> TruncatedStream() {
  auto stream = Stream();
  stream.resize(40);
  return stream;
}

class MalformedCompressedFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCompressedFileTest, IsADataErrorAndWritesNothing) {
  ScratchFolder folder;
  WriteBytes(folder.File("bad.z"), GetParam().file);
  ZlibCompression zlib;
  EXPECT_EQ(zlib.DecompressFile(folder.File("bad.z"), folder.File("out")), Z_DATA_ERROR);
  EXPECT_FALSE(std::filesystem::exists(folder.File("out")));
}

// 0x88 0x13 0x00 are three of the four bytes of the length 5000. The negative and lowest lengths
// precede a valid stream. The next case claims one byte more than MaxInflatedSize(10) for 10
// stream bytes. The highest length and the truncated stream claim more than their streams give.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedCompressedFileTest,
    ::testing::Values(
        MalformedCase{"Empty", {}}, MalformedCase{"ShorterThanTheLength", {0x88, 0x13, 0x00}},
        MalformedCase{"NegativeLength", Concat(LengthField(-5000), Stream())},
        MalformedCase{"LowestLength", Concat(LengthField(std::numeric_limits<std::int32_t>::min()),
                                             Stream())},
        MalformedCase{"LengthBeyondTheDeflateRatio",
                      Concat(LengthField(static_cast<std::int32_t>(MaxInflatedSize(10) + 1)),
                             std::vector<std::uint8_t>(10, 0))},
        MalformedCase{"HighestLengthForAShortStream",
                      Concat(LengthField(std::numeric_limits<std::int32_t>::max()), Stream())},
        MalformedCase{"TruncatedStream", Concat(LengthField(5000), TruncatedStream())}),
    [](const auto& info) { return std::string(info.param.name); });

// DecompressFileData works on the file's bytes in memory and replaces them with the decompressed
// data. The stored length must equal what the stream gives, so 4999, 5001 and 8000 all fail for a
// 5000-byte source.
TEST(ZlibCompressionFile, OnlyTheExactStoredLengthReads) {
  const auto source = TextLikeBytes(5000);
  for (const std::int32_t stored : {4999, 5001, 8000}) {
    auto file = Concat(LengthField(stored), ZlibCompress(source, -1));
    ZlibCompression zlib;
    EXPECT_EQ(zlib.DecompressFileData(file), Z_DATA_ERROR) << stored;
  }
  auto file = Concat(LengthField(5000), ZlibCompress(source, -1));
  ZlibCompression zlib;
  ASSERT_EQ(zlib.DecompressFileData(file), Z_OK);
  EXPECT_EQ(file, source);
  EXPECT_EQ(zlib.ValueDecompressedSize(), 5000);
}

#ifndef _WIN32
// A limit on the size of the files this process writes: a write beyond it fails half-way, as on a
// full disk.
class FileSizeLimit {
 public:
  // Lowers only the soft limit and keeps the hard one. SIGXFSZ is ignored, so a write past the
  // limit fails with an error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back the old limit and handler, so later tests write without the limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = nullptr;
};

TEST(ZlibCompressionFile, AWriteThatFailsHalfWayLeavesTheOldFileAndNoPartialOne) {
  ScratchFolder folder;
  const auto old = TextLikeBytes(1000);
  WriteBytes(folder.File("in.bin"), RandomBytes(300000));  // does not compress
  WriteBytes(folder.File("out.z"), old);
  ZlibCompression zlib;
  {
    const FileSizeLimit limit(64 * 1024);
    EXPECT_EQ(zlib.CompressFile(folder.File("in.bin"), folder.File("out.z"), 6), Z_ERRNO);
  }
  EXPECT_EQ(ReadBytes(folder.File("out.z")), old);
  std::vector<std::string> names;
  // File("") is the folder itself, listed to find any stray file.
  for (const auto& entry : std::filesystem::directory_iterator(folder.File(""))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.bin", "out.z"}));
}
#endif

}  // namespace
}  // namespace dav
