#pragma once
// The error that cCryptoAPIandCompression raises: the number is the system's last error code of
// the failing CryptoAPI call (or the class's own number), the description the fixed text of the
// failing step.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace dav {

class CryptoError : public std::runtime_error {
 public:
  CryptoError(std::uint32_t number, std::wstring description)
      : std::runtime_error("crypto error " + std::to_string(number)),
        number_(number),
        description_(std::move(description)) {}

  std::uint32_t Number() const { return number_; }
  const std::wstring& Description() const { return description_; }

 private:
  std::uint32_t number_;
  std::wstring description_;
};

}  // namespace dav
