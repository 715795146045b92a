#pragma once
// The layout of the files that carry a field behind their data: the data, the field (n bytes) and
// one byte holding n.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dav {

// The longest field one length byte can describe.
inline constexpr std::size_t kMaxTrailerFieldLength = 255;

struct TrailedData {
  std::span<const std::uint8_t> data;
  std::span<const std::uint8_t> field;
};

// The one length byte that ends a file whose field is `field`; nothing when the field is too long
// for it.
std::optional<std::uint8_t> TrailerLengthByte(std::span<const std::uint8_t> field);

// Splits a file's bytes into data and field; nothing when the file has no length byte or is
// shorter than its length byte claims.
std::optional<TrailedData> SplitTrailer(std::span<const std::uint8_t> file);

}  // namespace dav
