#include "crypto/ZlibCompression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <span>

#include "crypto/BinaryFile.h"

namespace dav {
namespace {

constexpr std::int64_t kDeflateMaxRatio = 1032;
constexpr std::size_t kLengthFieldSize = 4;
constexpr std::size_t kLargestData = std::numeric_limits<std::int32_t>::max();

std::array<std::uint8_t, kLengthFieldSize> LittleEndian(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::int32_t FromLittleEndian(const std::uint8_t* bytes) {
  const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                             std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(bits);
}

// Inflates a whole zlib stream into `out`, which grows in steps as output arrives and never beyond
// `capacity`, so memory follows what the stream really holds rather than what it claims. The
// codes are uncompress's: Z_BUF_ERROR when the output does not fit, Z_DATA_ERROR for a damaged or
// incomplete stream.
int InflateInto(std::span<const std::uint8_t> in, std::size_t capacity,
                std::vector<std::uint8_t>& out) {
  constexpr std::size_t kFirstStep = 64 * 1024;
  z_stream stream{};
  int result = inflateInit(&stream);
  if (result != Z_OK) return result;
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  std::size_t produced = 0;
  std::uint8_t spare = 0;  // once the output is full: tells a finished stream from a longer one
  for (;;) {
    const bool full = produced == capacity;
    if (!full && produced == out.size()) {
      out.resize(std::min(capacity, std::max(kFirstStep, out.size() * 2)));
    }
    const std::size_t room =
        full ? 1 : std::min<std::size_t>(out.size() - produced, std::numeric_limits<uInt>::max());
    stream.next_out = full ? &spare : out.data() + produced;
    stream.avail_out = static_cast<uInt>(room);
    result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t wrote = room - stream.avail_out;
    if (full && wrote > 0) {
      result = Z_BUF_ERROR;
      break;
    }
    produced += wrote;
    if (result == Z_STREAM_END) {
      result = Z_OK;
      break;
    }
    // No progress with room left: the input ended before the stream did.
    if (result == Z_BUF_ERROR || result == Z_NEED_DICT) {
      result = Z_DATA_ERROR;
      break;
    }
    if (result != Z_OK) break;
  }
  inflateEnd(&stream);
  out.resize(produced);
  return result;
}

}  // namespace

std::size_t CompressionBufferSize(std::int64_t n) {
  const double size = static_cast<double>(n) + static_cast<double>(n) * 0.01 + 12.0;
  const double whole = std::floor(size);
  const double fraction = size - whole;
  const bool roundUp = fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0);
  return static_cast<std::size_t>(roundUp ? whole + 1.0 : whole);
}

std::int64_t MaxInflatedSize(std::size_t compressedLength) {
  return static_cast<std::int64_t>(compressedLength) * kDeflateMaxRatio;
}

std::int32_t ZlibCompression::CompressByteArray(std::vector<std::uint8_t>& TheData,
                                                std::int32_t CompressionLevel) {
  if (TheData.size() > kLargestData) return Z_BUF_ERROR;
  try {
    std::vector<std::uint8_t> out(CompressionBufferSize(static_cast<std::int64_t>(TheData.size())));
    uLongf produced = static_cast<uLongf>(out.size());
    const int result = compress2(out.data(), &produced, TheData.data(),
                                 static_cast<uLong>(TheData.size()), CompressionLevel);
    if (result != Z_OK) return result;
    out.resize(produced);
    decompressedSize_ = static_cast<std::int32_t>(TheData.size());
    compressedSize_ = static_cast<std::int32_t>(produced);
    TheData = std::move(out);
    return Z_OK;
  } catch (const std::bad_alloc&) {
    return Z_MEM_ERROR;
  }
}

std::int32_t ZlibCompression::DecompressByteArray(std::vector<std::uint8_t>& TheData,
                                                  std::int32_t OriginalSize) {
  std::vector<std::uint8_t> out;
  const std::int32_t result = Decompress(TheData, OriginalSize, out);
  if (result != Z_OK) return result;
  compressedSize_ = static_cast<std::int32_t>(TheData.size());
  decompressedSize_ = static_cast<std::int32_t>(out.size());
  TheData = std::move(out);
  return Z_OK;
}

std::int32_t ZlibCompression::Decompress(std::span<const std::uint8_t> stream,
                                         std::int32_t originalSize,
                                         std::vector<std::uint8_t>& out) {
  if (originalSize < 0) return Z_DATA_ERROR;
  if (stream.size() > kLargestData) return Z_BUF_ERROR;
  // No stream inflates beyond the deflate ratio, so it would end short of such a size.
  if (originalSize > MaxInflatedSize(stream.size())) return Z_DATA_ERROR;
  try {
    const int result = InflateInto(stream, CompressionBufferSize(originalSize), out);
    if (result != Z_OK) return result;
    if (out.size() < static_cast<std::size_t>(originalSize)) return Z_DATA_ERROR;
    return Z_OK;
  } catch (const std::bad_alloc&) {
    return Z_MEM_ERROR;
  }
}

std::int32_t ZlibCompression::DecompressFileData(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kLengthFieldSize) return Z_DATA_ERROR;
  const std::int32_t storedLength = FromLittleEndian(bytes.data());
  const auto stream = std::span<const std::uint8_t>(bytes).subspan(kLengthFieldSize);
  std::vector<std::uint8_t> out;
  const std::int32_t result = Decompress(stream, storedLength, out);
  // A stored length that memory cannot hold marks the file as damaged, like any impossible length.
  if (result == Z_MEM_ERROR) return Z_DATA_ERROR;
  if (result != Z_OK) return result;
  // The writer stored the exact length; any other amount of output means a damaged file.
  if (out.size() != static_cast<std::size_t>(storedLength)) return Z_DATA_ERROR;
  compressedSize_ = static_cast<std::int32_t>(stream.size());
  decompressedSize_ = storedLength;
  bytes = std::move(out);
  return Z_OK;
}

std::int32_t ZlibCompression::CompressFile(const std::filesystem::path& FilePathIn,
                                           const std::filesystem::path& FilePathOut,
                                           std::int32_t CompressionLevel) {
  auto data = ReadWholeFile(FilePathIn);
  if (!data) return Z_ERRNO;
  const auto sourceLength = static_cast<std::int32_t>(std::min(data->size(), kLargestData));
  const std::int32_t result = CompressByteArray(*data, CompressionLevel);
  if (result != Z_OK) return result;
  const auto lengthField = LittleEndian(sourceLength);
  return RewriteFile(FilePathOut, {lengthField, *data}) ? Z_OK : Z_ERRNO;
}

std::int32_t ZlibCompression::DecompressFile(const std::filesystem::path& FilePathIn,
                                             const std::filesystem::path& FilePathOut) {
  auto file = ReadWholeFile(FilePathIn);
  if (!file) return Z_ERRNO;
  const std::int32_t result = DecompressFileData(*file);
  if (result != Z_OK) return result;
  return RewriteFile(FilePathOut, {*file}) ? Z_OK : Z_ERRNO;
}

}  // namespace dav
