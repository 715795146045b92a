// The readers of the crypto utility's files: the trailer (data, field, one length byte) of the
// encrypted and signed files, and the compressed file (a stored length, then a zlib stream), with
// DecompressByteArray on any stream and any claimed size. Memory must follow what a stream really
// holds, not what it claims.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "crypto/TrailerLayout.h"
#include "crypto/ZlibCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dav;
  fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  const auto claimed = in.Number<std::int32_t>();
  const auto rest = in.Rest();
  const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());

  if (const auto parts = SplitTrailer(bytes)) {
    DAV_FUZZ_CHECK(parts->data.size() + parts->field.size() + 1 == bytes.size());
    DAV_FUZZ_CHECK(TrailerLengthByte(parts->field) == bytes.back());
  }

  ZlibCompression zlib;
  auto file = bytes;
  if (zlib.DecompressFileData(file) == Z_OK) {
    DAV_FUZZ_CHECK(bytes.size() >= 4);
    const std::int32_t stored = static_cast<std::int32_t>(
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    DAV_FUZZ_CHECK(static_cast<std::int64_t>(file.size()) == stored);
  }

  auto stream = bytes;
  if (zlib.DecompressByteArray(stream, claimed) == Z_OK) {
    DAV_FUZZ_CHECK(claimed >= 0 && stream.size() >= static_cast<std::size_t>(claimed));
    DAV_FUZZ_CHECK(stream.size() <= CompressionBufferSize(claimed));
  } else {
    DAV_FUZZ_CHECK(stream == bytes);
  }

  // Whatever is compressed comes back whole.
  auto roundTrip = bytes;
  if (zlib.CompressByteArray(roundTrip, mode % 10) == Z_OK) {
    DAV_FUZZ_CHECK(zlib.DecompressByteArray(roundTrip, static_cast<std::int32_t>(bytes.size())) == Z_OK);
    DAV_FUZZ_CHECK(roundTrip == bytes);
  }
  return 0;
}
