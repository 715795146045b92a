#pragma once
// Owners of the short-lived CryptoAPI handles of one operation, and the step that raises a failed
// call as CryptoError.
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <span>

#include "crypto/CryptoError.h"

namespace dav {

// Throws CryptoError with the calling thread's last error code and the step's description.
[[noreturn]] inline void RaiseLastError(const wchar_t* description) {
  throw CryptoError(GetLastError(), description);
}

// CryptoAPI treats a null data pointer as a size query, so empty data gets a pointer of its own.
inline BYTE* DataPointer(std::span<std::uint8_t> data) {
  static BYTE none = 0;
  return data.empty() ? &none : data.data();
}
inline const BYTE* DataPointer(std::span<const std::uint8_t> data) {
  static const BYTE none = 0;
  return data.empty() ? &none : data.data();
}

// A SHA-1 hash object of the provider.
class Sha1Hash {
 public:
  explicit Sha1Hash(HCRYPTPROV provider);
  ~Sha1Hash();
  Sha1Hash(const Sha1Hash&) = delete;
  Sha1Hash& operator=(const Sha1Hash&) = delete;

  void Add(std::span<const std::uint8_t> data);
  HCRYPTHASH Handle() const { return handle_; }

 private:
  HCRYPTHASH handle_ = 0;
};

// A key handle destroyed when the operation ends (the container keeps the key itself).
class ScopedKey {
 public:
  ScopedKey() = default;
  ~ScopedKey() {
    if (handle_) CryptDestroyKey(handle_);
  }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;

  HCRYPTKEY* Receive() { return &handle_; }
  HCRYPTKEY Handle() const { return handle_; }

 private:
  HCRYPTKEY handle_ = 0;
};

}  // namespace dav
