#pragma once
// Reading a fuzz input as a series of values. Texts are fields ended by the byte 0x1F (or by the
// end of the input); inside a field each byte below 0xF0 is the character with that code, and a
// byte 0xF0 or above is followed by two bytes that give one UTF-16 code unit (least significant
// first), so any character can be reached while plain ASCII seeds stay readable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dav::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }

  std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }

  template <typename T>
  T Number() {
    T value{};
    std::uint8_t bytes[sizeof(T)] = {};
    for (auto& b : bytes) b = Byte();
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  std::wstring Field() {
    std::wstring text;
    while (!Empty()) {
      const std::uint8_t b = data_[at_++];
      if (b == kFieldEnd) break;
      if (b < 0xF0) {
        text += static_cast<wchar_t>(b);
      } else {
        const std::uint16_t low = Byte();
        const std::uint16_t high = Byte();
        text += static_cast<wchar_t>(low | (high << 8));
      }
    }
    return text;
  }

  // The bytes that are left.
  std::basic_string<std::uint8_t> Rest() {
    std::basic_string<std::uint8_t> rest(data_ + at_, data_ + size_);
    at_ = size_;
    return rest;
  }

  static constexpr std::uint8_t kFieldEnd = 0x1F;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken property: stop the run so that the fuzzer keeps the input (and the replay fails).
#define DAV_FUZZ_CHECK(condition)                                                         \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

}  // namespace dav::fuzz
