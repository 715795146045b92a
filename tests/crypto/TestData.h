/*
 * Each generator restarts from its seed on every call. The same count and seed give the same bytes
 * in every test, and a shorter call gives a prefix of a longer one.
 */
#pragma once
// Inputs for the crypto and compression tests: repeatable pseudo-random bytes and compressible
// text-like bytes.
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace dav::testing {

// Each byte is the low eight bits of one draw; other seeds, such as 5 or 7, give data unlike the
// default.
inline std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed = 1) {
  std::mt19937 generator(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

// Whole words are appended until count is reached, then the last one is cut; drawing "the " then
// "window " for a count of 10 gives 11 bytes cut to 10.
inline std::vector<std::uint8_t> TextLikeBytes(std::size_t count, std::uint32_t seed = 1) {
  static constexpr std::string_view kWords[] = {"pop-up ", "window ", "blocked ", "address ",
                                                "the ",    "tray ",   "history ", "browser "};
  std::mt19937 generator(seed);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  while (bytes.size() < count) {
    const auto word = kWords[generator() % std::size(kWords)];
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  bytes.resize(count);
  return bytes;
}

inline std::vector<std::uint8_t> AllByteValues() {
  std::vector<std::uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  return bytes;
}

}  // namespace dav::testing
