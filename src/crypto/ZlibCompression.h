#pragma once
// zlib compression of byte arrays and files with the sizes of the last operation: the compression
// half of cCryptoAPIandCompression, which needs no Windows.
//
// Results are zlib's codes (Z_OK = 0 on success); a failed operation leaves data and sizes as they
// were. File operations return Z_ERRNO when a file cannot be read or written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace dav {

// Output buffer for n input bytes: n + n × 0.01 + 12, rounded to the nearest whole number with
// ties to even. Decompression sizes its buffer from the original size by the same rule.
std::size_t CompressionBufferSize(std::int64_t n);

// The most that `compressedLength` bytes of a zlib stream can inflate to (deflate's maximum
// ratio is 1032:1).
std::int64_t MaxInflatedSize(std::size_t compressedLength);

class ZlibCompression {
 public:
  std::int32_t ValueCompressedSize() const { return compressedSize_; }
  std::int32_t ValueDecompressedSize() const { return decompressedSize_; }

  // Replaces the data with its zlib stream from compress2 at the given level (0 to 9, -1 for
  // zlib's default).
  std::int32_t CompressByteArray(std::vector<std::uint8_t>& TheData, std::int32_t CompressionLevel);
  // Replaces a zlib stream with its inflated bytes. OriginalSize sizes the output buffer: the
  // output grows as the stream delivers it, up to that buffer's size (Z_BUF_ERROR beyond), and a
  // stream that ends short of OriginalSize gives Z_DATA_ERROR.
  std::int32_t DecompressByteArray(std::vector<std::uint8_t>& TheData, std::int32_t OriginalSize);
  // The bytes of a file written by CompressFile become the original bytes; what DecompressFile
  // does between reading and writing. The output must have exactly the stored length.
  std::int32_t DecompressFileData(std::vector<std::uint8_t>& bytes);

  // Writes the source length (signed 32-bit little-endian) and then the zlib stream.
  std::int32_t CompressFile(const std::filesystem::path& FilePathIn,
                            const std::filesystem::path& FilePathOut,
                            std::int32_t CompressionLevel);
  // Reads a file written by CompressFile. A file too short for its length field, whose stored
  // length is negative or differs from what its stream inflates to, gives Z_DATA_ERROR; so does a
  // stored length that memory cannot hold. Nothing is written to the destination on failure.
  std::int32_t DecompressFile(const std::filesystem::path& FilePathIn,
                              const std::filesystem::path& FilePathOut);

 private:
  // Inflates `stream` into `out` without touching the sizes.
  static std::int32_t Decompress(std::span<const std::uint8_t> stream, std::int32_t originalSize,
                                 std::vector<std::uint8_t>& out);

  std::int32_t compressedSize_ = 0;
  std::int32_t decompressedSize_ = 0;
};

}  // namespace dav
