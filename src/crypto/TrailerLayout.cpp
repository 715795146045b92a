#include "crypto/TrailerLayout.h"

namespace dav {

std::optional<std::uint8_t> TrailerLengthByte(std::span<const std::uint8_t> field) {
  if (field.size() > kMaxTrailerFieldLength) return std::nullopt;
  return static_cast<std::uint8_t>(field.size());
}

std::optional<TrailedData> SplitTrailer(std::span<const std::uint8_t> file) {
  if (file.empty()) return std::nullopt;
  const std::size_t fieldLength = file.back();
  const std::size_t beforeLengthByte = file.size() - 1;
  if (fieldLength > beforeLengthByte) return std::nullopt;
  const std::size_t dataLength = beforeLengthByte - fieldLength;
  return TrailedData{file.first(dataLength), file.subspan(dataLength, fieldLength)};
}

}  // namespace dav
