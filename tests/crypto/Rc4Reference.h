#pragma once
// The base provider's password encryption worked out by hand, to check that the class writes what
// other programs of this format read: the RC4 key is the first 5 bytes of the password's SHA-1
// followed by the 11 salt bytes.
#include <windows.h>
#include <wincrypt.h>

#include <array>
#include <cstdint>
#include <vector>

namespace dav::testing {

inline std::vector<std::uint8_t> Sha1(const std::vector<std::uint8_t>& data) {
  HCRYPTPROV provider = 0;
  CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
  HCRYPTHASH hash = 0;
  CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash);
  CryptHashData(hash, data.data(), static_cast<DWORD>(data.size()), 0);
  std::vector<std::uint8_t> value(20);
  DWORD length = static_cast<DWORD>(value.size());
  CryptGetHashParam(hash, HP_HASHVAL, value.data(), &length, 0);
  CryptDestroyHash(hash);
  CryptReleaseContext(provider, 0);
  return value;
}

inline std::vector<std::uint8_t> Rc4(const std::vector<std::uint8_t>& key,
                                     std::vector<std::uint8_t> data) {
  std::array<std::uint8_t, 256> state{};
  for (int i = 0; i < 256; ++i) state[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::size_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    j = (j + state[i] + key[i % key.size()]) % 256;
    std::swap(state[i], state[j]);
  }
  std::size_t a = 0;
  std::size_t b = 0;
  for (auto& byte : data) {
    a = (a + 1) % 256;
    b = (b + state[a]) % 256;
    std::swap(state[a], state[b]);
    byte ^= state[(state[a] + state[b]) % 256];
  }
  return data;
}

inline std::vector<std::uint8_t> PasswordRc4(const std::vector<std::uint8_t>& passwordBytes,
                                             const std::vector<std::uint8_t>& salt,
                                             const std::vector<std::uint8_t>& data) {
  auto key = Sha1(passwordBytes);
  key.resize(5);
  key.insert(key.end(), salt.begin(), salt.begin() + 11);
  return Rc4(key, data);
}

}  // namespace dav::testing

namespace dav::testing {

// The salt length the base provider reports for a password-derived RC4 key.
inline DWORD DerivedKeySaltLength() {
  HCRYPTPROV provider = 0;
  CryptAcquireContextW(&provider, nullptr, L"Microsoft Base Cryptographic Provider v1.0",
                       PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
  HCRYPTHASH hash = 0;
  CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash);
  const BYTE password[] = {'x'};
  CryptHashData(hash, password, 1, 0);
  HCRYPTKEY key = 0;
  CryptDeriveKey(provider, CALG_RC4, hash, CRYPT_EXPORTABLE, &key);
  DWORD length = 0;
  CryptGetKeyParam(key, KP_SALT, nullptr, &length, 0);
  CryptDestroyKey(key);
  CryptDestroyHash(hash);
  CryptReleaseContext(provider, 0);
  return length;
}

}  // namespace dav::testing
