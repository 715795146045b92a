#include "crypto/BinaryFile.h"

#include <fstream>
#include <system_error>

#include "platform/FileSwap.h"

namespace dav {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() &&
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return std::nullopt;
  }
  return bytes;
}

bool RewriteFile(const std::filesystem::path& path,
                 std::initializer_list<std::span<const std::uint8_t>> parts) {
  return ReplaceFileContents(path, parts) == 0;
}

}  // namespace dav
