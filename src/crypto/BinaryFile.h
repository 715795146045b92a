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

// Puts a file holding the parts one after the other in the place of `path` (a temporary file in
// the same folder, swapped in). False when that fails; the old file at `path`, if any, is then left
// as it was.
bool RewriteFile(const std::filesystem::path& path,
                 std::initializer_list<std::span<const std::uint8_t>> parts);

}  // namespace dav
