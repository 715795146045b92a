#include "crypto/ZlibCompression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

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
  if (OriginalSize < 0) return Z_DATA_ERROR;
  if (TheData.size() > kLargestData) return Z_BUF_ERROR;
  // No stream inflates beyond the deflate ratio, so a larger buffer would stay unused.
  const auto capacity = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(CompressionBufferSize(OriginalSize)),
                             MaxInflatedSize(TheData.size())));
  try {
    std::vector<std::uint8_t> out(capacity);
    uLongf produced = static_cast<uLongf>(out.size());
    const int result =
        uncompress(out.data(), &produced, TheData.data(), static_cast<uLong>(TheData.size()));
    if (result != Z_OK) return result;
    out.resize(produced);
    compressedSize_ = static_cast<std::int32_t>(TheData.size());
    decompressedSize_ = static_cast<std::int32_t>(produced);
    TheData = std::move(out);
    return Z_OK;
  } catch (const std::bad_alloc&) {
    return Z_MEM_ERROR;
  }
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
  if (file->size() < kLengthFieldSize) return Z_DATA_ERROR;
  const std::int32_t storedLength = FromLittleEndian(file->data());
  std::vector<std::uint8_t>& data = *file;
  data.erase(data.begin(), data.begin() + kLengthFieldSize);
  if (storedLength < 0 || storedLength > MaxInflatedSize(data.size())) return Z_DATA_ERROR;
  const std::int32_t result = DecompressByteArray(data, storedLength);
  // A stored length that memory cannot hold marks the file as damaged, like any impossible length.
  if (result == Z_MEM_ERROR) return Z_DATA_ERROR;
  if (result != Z_OK) return result;
  return RewriteFile(FilePathOut, {data}) ? Z_OK : Z_ERRNO;
}

}  // namespace dav
