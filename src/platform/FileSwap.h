#pragma once
// Replacing a file's contents so that a failure never costs the old contents: the new bytes go to
// a temporary file in the same folder, are flushed to the disk, and the temporary file then takes
// the old one's place in one step (MoveFileExW with write-through on Windows, rename elsewhere).
// A failure at any step leaves the old file as it was and removes the temporary file.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string_view>

namespace dav {

// 0 when the file now holds the parts one after the other; otherwise the system's error code
// (GetLastError on Windows, errno elsewhere) of the step that failed.
std::uint32_t ReplaceFileContents(const std::filesystem::path& path,
                                  std::initializer_list<std::span<const std::uint8_t>> parts);

inline std::uint32_t ReplaceFileContents(const std::filesystem::path& path,
                                         std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return ReplaceFileContents(path, {std::span<const std::uint8_t>(data, bytes.size())});
}

}  // namespace dav
