#pragma once
// 16 MB of repeatable text-like bytes: the file the benchmarks compress and encrypt.
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace dav::bench {

inline constexpr std::size_t kFileSize = 16 * 1024 * 1024;

inline std::vector<std::uint8_t> SixteenMegabytesOfText() {
  static constexpr std::string_view kWords[] = {
      "pop-up ", "window ", "blocked ", "address ", "the ", "tray ", "history ", "browser ",
      "http://www.example.com/", "frame ", "Netscape ", "Internet Explorer ", "\r\n"};
  std::mt19937 generator(2002);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kFileSize + 64);
  while (bytes.size() < kFileSize) {
    const auto word = kWords[generator() % std::size(kWords)];
    bytes.insert(bytes.end(), word.begin(), word.end());
    if (generator() % 4 == 0) bytes.push_back(static_cast<std::uint8_t>('0' + generator() % 10));
  }
  bytes.resize(kFileSize);
  return bytes;
}

}  // namespace dav::bench
