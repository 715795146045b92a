#pragma once
// Whole-file reads and writes for the utility's file operations.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace dav {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// Deletes an existing file at `path` (errors ignored), then writes the parts one after the other.
// False when the file cannot be created or written.
bool RewriteFile(const std::filesystem::path& path,
                 std::initializer_list<std::span<const std::uint8_t>> parts);

}  // namespace dav
