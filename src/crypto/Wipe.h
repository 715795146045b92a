#pragma once
// Wiping secrets (password bytes, hash values) from memory once they have been used, with stores
// the compiler may not drop as dead: SecureZeroMemory on Windows, volatile stores elsewhere.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace dav {

inline void WipeBytes(std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
#ifdef _WIN32
  SecureZeroMemory(bytes.data(), bytes.size());
#else
  volatile std::uint8_t* at = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) at[i] = 0;
#endif
}

// Bytes that are wiped when they go out of scope. Never resized, so no copy is left behind.
class WipedBytes {
 public:
  explicit WipedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  ~WipedBytes() { WipeBytes(bytes_); }
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;

  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace dav
