#include "crypto/CryptoHandles.h"

#include "crypto/CryptoErrorTexts.h"

namespace dav {

Sha1Hash::Sha1Hash(HCRYPTPROV provider) {
  if (!CryptCreateHash(provider, CALG_SHA1, 0, 0, &handle_)) {
    handle_ = 0;
    RaiseLastError(crypto_error::kCreateHash);
  }
}

Sha1Hash::~Sha1Hash() {
  if (handle_) CryptDestroyHash(handle_);
}

void Sha1Hash::Add(std::span<const std::uint8_t> data) {
  if (!CryptHashData(handle_, DataPointer(data), static_cast<DWORD>(data.size()), 0)) {
    RaiseLastError(crypto_error::kHashData);
  }
}

}  // namespace dav
