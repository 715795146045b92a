#pragma once
// Binary data carried in texts: one character per byte through the system's ANSI code page, so
// texts written by other programs with the same convention read back byte for byte.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dav {

std::wstring BytesToText(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> TextToBytes(std::wstring_view text);

}  // namespace dav
