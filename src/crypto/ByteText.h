#pragma once
// Binary data carried in texts: one character per byte. On a system whose ANSI code page has one
// character per byte the mapping is that code page, so texts written by other programs with the
// same convention read back byte for byte. A multi-byte or UTF-8 code page would join bytes into
// one character or refuse them, so there the fixed single-byte mapping of Windows-1252 takes its
// place.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dav {

inline constexpr unsigned kFixedByteTextCodePage = 1252;

// The code page byte texts use when the system's ANSI code page is `ansiCodePage`.
unsigned ByteTextCodePage(unsigned ansiCodePage);

// Through ByteTextCodePage of the system's ANSI code page.
std::wstring BytesToText(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> TextToBytes(std::wstring_view text);

// Through the given single-byte code page.
std::wstring BytesToText(std::span<const std::uint8_t> bytes, unsigned codePage);
std::vector<std::uint8_t> TextToBytes(std::wstring_view text, unsigned codePage);

}  // namespace dav
