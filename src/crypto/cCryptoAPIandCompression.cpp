/*
 * Implements the CryptoAPI side of cCryptoAPIandCompression and passes compression calls to its
 * ZlibCompression member. Every cryptographic operation works on provider_, which SessionStart
 * acquires. Password operations hash the password with SHA-1, derive an RC4 key into sessionKey_,
 * set its salt and run the cipher in place. Key-pair operations wrap a fresh RC4 session key with
 * the container's user key and keep the wrapped blob in sessionKeyBlob_. sessionKey_ and keyPair_
 * are owned handles: ReplaceSessionKey and ReplaceKeyPair destroy the old handle before storing
 * the new one, and SessionEnd destroys both before it releases the provider.
 */
#include "crypto/cCryptoAPIandCompression.h"

#include "crypto/ByteText.h"
#include "crypto/CryptoErrorTexts.h"
#include "crypto/CryptoHandles.h"
#include "crypto/Wipe.h"

namespace dav {
namespace {

// The key container that SessionStart creates or opens in the provider named below; key pairs made
// with CryptGenKey live under it.
constexpr wchar_t kContainerName[] = L"ZlpbmsCOJHnnczuu";
constexpr wchar_t kProviderName[] = L"Microsoft Base Cryptographic Provider v1.0";
// RSA, 512 bits (high word), exportable, no salt.
constexpr DWORD kKeyPairFlags = 0x2000011;
// The byte size of a SHA-1 digest, which is the buffer DerivePasswordKey reads the hash value
// into.
constexpr DWORD kSha1Length = 20;

// With a null buffer the call only writes the salt's byte length; the failure text names the
// operation that needed that length.
DWORD SaltLength(HCRYPTKEY key, const wchar_t* failure) {
  DWORD length = 0;
  if (!CryptGetKeyParam(key, KP_SALT, nullptr, &length, 0)) RaiseLastError(failure);
  return length;
}

// Sets the key's salt from `salt`, padded with zeros to the length the key reads.
void SetSalt(HCRYPTKEY key, std::span<const std::uint8_t> salt) {
  std::vector<std::uint8_t> value(salt.begin(), salt.end());
  const DWORD length = SaltLength(key, crypto_error::kSetSalt);
  // A salt longer than the key's length is passed unchanged, for example salt_ from ApplyPassword,
  // which is the key's length plus its trailing 0 byte.
  if (value.size() < length) value.resize(length, 0);
  if (!CryptSetKeyParam(key, KP_SALT, DataPointer(std::span<const std::uint8_t>(value)), 0)) {
    RaiseLastError(crypto_error::kSetSalt);
  }
}

// Encrypts in place as the final block. The buffer size passed equals the data length, which works
// because RC4, the only cipher used here, gives ciphertext as long as its plaintext.
void EncryptWith(HCRYPTKEY key, std::vector<std::uint8_t>& data, const wchar_t* failure) {
  DWORD length = static_cast<DWORD>(data.size());
  if (!CryptEncrypt(key, 0, TRUE, 0, DataPointer(std::span<std::uint8_t>(data)), &length,
                    length)) {
    RaiseLastError(failure);
  }
}

// Decrypts in place. The returned length is ignored and the vector keeps its size, since RC4
// output matches its input in length.
void DecryptWith(HCRYPTKEY key, std::vector<std::uint8_t>& data, const wchar_t* failure) {
  DWORD length = static_cast<DWORD>(data.size());
  if (!CryptDecrypt(key, 0, TRUE, 0, DataPointer(std::span<std::uint8_t>(data)), &length)) {
    RaiseLastError(failure);
  }
}

}  // namespace

// Releasing the keys and the provider here lets an object be destroyed in the middle of a session.
cCryptoAPIandCompression::~cCryptoAPIandCompression() { SessionEnd(); }

std::wstring cCryptoAPIandCompression::ValueSALT() const { return BytesToText(salt_); }
// TextToBytes maps one character to one byte, so the text must carry the salt as ValueSALT gave
// it, including the trailing 0 byte.
void cCryptoAPIandCompression::ValueSALT(std::wstring_view value) { salt_ = TextToBytes(value); }

std::wstring cCryptoAPIandCompression::ValuePublicPrivateKey() const {
  return BytesToText(publicPrivateKey_);
}
void cCryptoAPIandCompression::ValuePublicPrivateKey(std::wstring_view value) {
  publicPrivateKey_ = TextToBytes(value);
  publicKey_.clear();
}

std::wstring cCryptoAPIandCompression::ValuePublicKey() const { return BytesToText(publicKey_); }
void cCryptoAPIandCompression::ValuePublicKey(std::wstring_view value) {
  publicKey_ = TextToBytes(value);
  publicPrivateKey_.clear();
}

std::wstring cCryptoAPIandCompression::ValueSessionKey() const {
  return BytesToText(sessionKeyBlob_);
}
void cCryptoAPIandCompression::ValueSessionKey(std::wstring_view value) {
  sessionKeyBlob_ = TextToBytes(value);
}

std::wstring cCryptoAPIandCompression::ValueSignature() const { return BytesToText(signature_); }
void cCryptoAPIandCompression::ValueSignature(std::wstring_view value) {
  signature_ = TextToBytes(value);
}

// The result has one character per ciphertext byte, and salt_ now holds the new salt that
// DecryptString will need.
std::wstring cCryptoAPIandCompression::EncryptString(std::wstring_view Text,
                                                     std::wstring_view Password) {
  auto data = TextToBytes(Text);
  ApplyPassword(data, Password, true);
  return BytesToText(data);
}

// Decryption uses whatever salt_ holds at the call, so ValueSALT must first be set to the salt
// from the matching encryption.
std::wstring cCryptoAPIandCompression::DecryptString(std::wstring_view Text,
                                                     std::wstring_view Password) {
  auto data = TextToBytes(Text);
  ApplyPassword(data, Password, false);
  return BytesToText(data);
}

void cCryptoAPIandCompression::EncryptByteArray(std::vector<std::uint8_t>& arrByteArray,
                                                std::wstring_view Password) {
  ApplyPassword(arrByteArray, Password, true);
}

void cCryptoAPIandCompression::DecryptByteArray(std::vector<std::uint8_t>& arrByteArray,
                                                std::wstring_view Password) {
  ApplyPassword(arrByteArray, Password, false);
}

// CryptGenKey stores the pair under keySpec in the container. The old handle is destroyed only
// after this succeeds, so a failure keeps the previous pair.
void cCryptoAPIandCompression::Generate_KeyPair(bool UseExchangeKeyPair) {
  const DWORD keySpec = UseExchangeKeyPair ? AT_KEYEXCHANGE : AT_SIGNATURE;
  HCRYPTKEY key = 0;
  if (!CryptGenKey(provider_, keySpec, kKeyPairFlags, &key)) {
    RaiseLastError(crypto_error::kGenerateKeyPair);
  }
  ReplaceKeyPair(key);
  keySpec_ = keySpec;
}

// Both blobs are exported before any member changes, so a failure leaves the stored blobs as they
// were. The password key is also held in sessionKey_, and ReplaceSessionKey(0) destroys it once
// the private blob is out.
void cCryptoAPIandCompression::Export_KeyPair(std::wstring_view PrivateKeyPassword) {
  auto publicBlob = ExportKey(keyPair_, 0, PUBLICKEYBLOB, crypto_error::kExportPublicKey);
  const HCRYPTKEY passwordKey = DerivePasswordKey(PrivateKeyPassword);
  auto privateBlob =
      ExportKey(keyPair_, passwordKey, PRIVATEKEYBLOB, crypto_error::kExportPrivateKey);
  ReplaceSessionKey(0);
  publicKey_ = std::move(publicBlob);
  publicPrivateKey_ = std::move(privateBlob);
}

void cCryptoAPIandCompression::Import_KeyPair(std::wstring_view PrivateKeyPassword,
                                              bool UseExchangeKeyPair) {
  HCRYPTKEY key = 0;
  // A private blob wins over a public one. Its password key decrypts it and is then destroyed
  // through ReplaceSessionKey(0). The public branch imports without a key and leaves sessionKey_
  // alone.
  if (!publicPrivateKey_.empty()) {
    const HCRYPTKEY passwordKey = DerivePasswordKey(PrivateKeyPassword);
    if (!CryptImportKey(provider_, publicPrivateKey_.data(),
                        static_cast<DWORD>(publicPrivateKey_.size()), passwordKey,
                        CRYPT_EXPORTABLE, &key)) {
      RaiseLastError(crypto_error::kImportPrivateKey);
    }
    ReplaceSessionKey(0);
  } else if (!publicKey_.empty()) {
    if (!CryptImportKey(provider_, publicKey_.data(), static_cast<DWORD>(publicKey_.size()), 0, 0,
                        &key)) {
      RaiseLastError(crypto_error::kImportPublicKey);
    }
  } else {
    throw CryptoError(crypto_error::kNoKeyNumber, crypto_error::kNoKey);
  }
  ReplaceKeyPair(key);
  // keySpec_ comes from the caller's flag, not from the blob.
  keySpec_ = UseExchangeKeyPair ? AT_KEYEXCHANGE : AT_SIGNATURE;
}

std::wstring cCryptoAPIandCompression::EncryptString_KeyPair(std::wstring_view Text) {
  auto data = TextToBytes(Text);
  EncryptByteArray_KeyPair(data);
  return BytesToText(data);
}

std::wstring cCryptoAPIandCompression::DecryptString_KeyPair(std::wstring_view Text) {
  auto data = TextToBytes(Text);
  DecryptByteArray_KeyPair(data);
  return BytesToText(data);
}

void cCryptoAPIandCompression::EncryptByteArray_KeyPair(std::vector<std::uint8_t>& arrByteArray) {
  HCRYPTKEY key = 0;
  // A fresh RC4 key for each call. It must be exportable for the SIMPLEBLOB export below to work.
  if (!CryptGenKey(provider_, CALG_RC4, CRYPT_EXPORTABLE, &key)) {
    RaiseLastError(crypto_error::kCreateSessionKey);
  }
  ReplaceSessionKey(key);
  // The simple blob carries no salt, and the reader's imported key has the base provider's all-zero
  // salt: give the new key that salt too (the base provider's own default; Wine picks a random one).
  SetSalt(sessionKey_, {});
  ScopedKey publicKey;
  // The wrapping key is the container's user key under keySpec_, not the keyPair_ handle. The pair
  // used is therefore whatever the container holds for that spec.
  if (!CryptGetUserKey(provider_, keySpec_, publicKey.Receive())) {
    RaiseLastError(crypto_error::kGetPublicKey);
  }
  // The blob is stored before encrypting, and the session key stays in sessionKey_ after the call.
  sessionKeyBlob_ =
      ExportKey(sessionKey_, publicKey.Handle(), SIMPLEBLOB, crypto_error::kExportSessionKey);
  EncryptWith(sessionKey_, arrByteArray, crypto_error::kKeyPairEncrypt);
}

void cCryptoAPIandCompression::DecryptByteArray_KeyPair(std::vector<std::uint8_t>& arrByteArray) {
  // This needs the sessionKeyBlob_ from the matching encryption and the container's private key
  // under the same keySpec_. The imported key replaces sessionKey_ before decrypting.
  ScopedKey privateKey;
  if (!CryptGetUserKey(provider_, keySpec_, privateKey.Receive())) {
    RaiseLastError(crypto_error::kGetPrivateKey);
  }
  HCRYPTKEY key = 0;
  if (!CryptImportKey(provider_, DataPointer(std::span<const std::uint8_t>(sessionKeyBlob_)),
                      static_cast<DWORD>(sessionKeyBlob_.size()), privateKey.Handle(), 0, &key)) {
    RaiseLastError(crypto_error::kImportSessionKey);
  }
  ReplaceSessionKey(key);
  DecryptWith(sessionKey_, arrByteArray, crypto_error::kKeyPairDecrypt);
}

void cCryptoAPIandCompression::SessionStart() {
  // Any open session ends first, so calling this twice leaks no provider handle. The first acquire
  // creates the container; if it already exists that call fails and the second one opens it.
  SessionEnd();
  if (!CryptAcquireContextW(&provider_, kContainerName, kProviderName, PROV_RSA_FULL,
                            CRYPT_NEWKEYSET) &&
      !CryptAcquireContextW(&provider_, kContainerName, kProviderName, PROV_RSA_FULL, 0)) {
    // Zeroed so that SessionEnd and later calls see no provider.
    provider_ = 0;
    RaiseLastError(crypto_error::kAcquireContext);
  }
}

void cCryptoAPIandCompression::SessionEnd() {
  // Keys go before the provider that made them. With nothing open every step is skipped, so this
  // may run more than once.
  ReplaceSessionKey(0);
  ReplaceKeyPair(0);
  if (provider_) CryptReleaseContext(provider_, 0);
  provider_ = 0;
}

// Signs the SHA-1 hash with the container's signature key, whatever keySpec_ says. The first
// CryptSignHashW call only reports the size, the second fills the buffer, and the resize keeps the
// length actually written. signature_ changes only on success.
void cCryptoAPIandCompression::SignByteArray_KeyPair(std::span<const std::uint8_t> arrByteArray) {
  Sha1Hash hash(provider_);
  hash.Add(arrByteArray);
  DWORD length = 0;
  if (!CryptSignHashW(hash.Handle(), AT_SIGNATURE, nullptr, 0, nullptr, &length)) {
    RaiseLastError(crypto_error::kSignHash);
  }
  std::vector<std::uint8_t> signature(length);
  if (!CryptSignHashW(hash.Handle(), AT_SIGNATURE, nullptr, 0, signature.data(), &length)) {
    RaiseLastError(crypto_error::kSignHash);
  }
  signature.resize(length);
  signature_ = std::move(signature);
}

// Verifies signature_ with the keyPair_ handle, not the container key that signing uses. A bad
// signature throws with the kBadSignature text and any other failure with the general text; both
// carry the system error code.
void cCryptoAPIandCompression::ValidateByteArray_KeyPair(
    std::span<const std::uint8_t> arrByteArray) {
  Sha1Hash hash(provider_);
  hash.Add(arrByteArray);
  if (!CryptVerifySignatureW(hash.Handle(), DataPointer(std::span<const std::uint8_t>(signature_)),
                             static_cast<DWORD>(signature_.size()), keyPair_, nullptr, 0)) {
    const DWORD error = GetLastError();
    throw CryptoError(error, static_cast<HRESULT>(error) == NTE_BAD_SIGNATURE
                                 ? crypto_error::kBadSignature
                                 : crypto_error::kVerifySignature);
  }
}

std::wstring cCryptoAPIandCompression::SignString_KeyPair(std::wstring_view Text) {
  // The signature covers the text's bytes, one byte per character.
  SignByteArray_KeyPair(TextToBytes(Text));
  return std::wstring(Text);
}

std::wstring cCryptoAPIandCompression::ValidateString_KeyPair(std::wstring_view Text) {
  ValidateByteArray_KeyPair(TextToBytes(Text));
  return std::wstring(Text);
}

std::int32_t cCryptoAPIandCompression::CompressByteArray(std::vector<std::uint8_t>& TheData,
                                                         std::int32_t CompressionLevel) {
  return compression_.CompressByteArray(TheData, CompressionLevel);
}

// On any code but 0 (Z_OK) TheData is left unchanged. On success it holds the stream one character
// per byte, so 40 compressed bytes become a 40-character text.
std::int32_t cCryptoAPIandCompression::CompressString(std::wstring& TheData,
                                                      std::int32_t CompressionLevel) {
  auto data = TextToBytes(TheData);
  const std::int32_t result = compression_.CompressByteArray(data, CompressionLevel);
  if (result == 0) TheData = BytesToText(data);
  return result;
}

std::int32_t cCryptoAPIandCompression::DecompressByteArray(std::vector<std::uint8_t>& TheData,
                                                           std::int32_t OriginalSize) {
  return compression_.DecompressByteArray(TheData, OriginalSize);
}

std::int32_t cCryptoAPIandCompression::DecompressString(std::wstring& TheData,
                                                        std::int32_t OriginalSize) {
  // As with CompressString, the text is replaced only when the result is 0.
  auto data = TextToBytes(TheData);
  const std::int32_t result = compression_.DecompressByteArray(data, OriginalSize);
  if (result == 0) TheData = BytesToText(data);
  return result;
}

std::int32_t cCryptoAPIandCompression::CompressFile(const std::wstring& FilePathIn,
                                                    const std::wstring& FilePathOut,
                                                    std::int32_t CompressionLevel) {
  return compression_.CompressFile(FilePathIn, FilePathOut, CompressionLevel);
}

std::int32_t cCryptoAPIandCompression::DecompressFile(const std::wstring& FilePathIn,
                                                      const std::wstring& FilePathOut) {
  return compression_.DecompressFile(FilePathIn, FilePathOut);
}

// The returned handle is also held in sessionKey_, so the caller must not destroy it; the next
// ReplaceSessionKey does that.
HCRYPTKEY cCryptoAPIandCompression::DerivePasswordKey(std::wstring_view password) {
  Sha1Hash hash(provider_);
  {
    // The inner block limits the password bytes to the hashing step.
    const WipedBytes passwordBytes(TextToBytes(password));
    hash.Add(passwordBytes.Bytes());
  }
  // Reading the value finishes the hash; the key is derived from the finished hash.
  BYTE value[kSha1Length];
  DWORD length = sizeof value;
  const bool read = CryptGetHashParam(hash.Handle(), HP_HASHVAL, value, &length, 0);
  // The error is saved before the wipe and restored after it, so RaiseLastError reports the read
  // failure even if WipeBytes changes the last error.
  const DWORD error = GetLastError();
  WipeBytes(value);
  if (!read) {
    SetLastError(error);
    RaiseLastError(crypto_error::kReadHashValue);
  }
  // The previous session key is destroyed first, because the derived key takes its place in
  // sessionKey_.
  ReplaceSessionKey(0);
  HCRYPTKEY key = 0;
  if (!CryptDeriveKey(provider_, CALG_RC4, hash.Handle(), CRYPT_EXPORTABLE, &key)) {
    RaiseLastError(crypto_error::kDeriveKey);
  }
  sessionKey_ = key;
  return key;
}

void cCryptoAPIandCompression::ApplyPassword(std::vector<std::uint8_t>& data,
                                             std::wstring_view password, bool encrypt) {
  // Encrypting makes and stores a new salt_; decrypting uses salt_ as the caller left it.
  const HCRYPTKEY key = DerivePasswordKey(password);
  if (encrypt) {
    // A fresh salt for every encryption, stored with one 0 byte after it.
    std::vector<std::uint8_t> salt(SaltLength(key, crypto_error::kRandomSalt) + 1, 0);
    // Only size - 1 bytes are filled. For example, a key reporting 11 salt bytes gives a 12-byte
    // vector of 11 random bytes followed by the untouched 0.
    if (!CryptGenRandom(provider_, static_cast<DWORD>(salt.size() - 1), salt.data())) {
      RaiseLastError(crypto_error::kRandomSalt);
    }
    salt_ = std::move(salt);
  }
  // Both directions take this path, so decryption runs with the salt that encryption used whenever
  // salt_ matches it.
  SetSalt(key, salt_);
  if (encrypt) {
    EncryptWith(key, data, crypto_error::kEncrypt);
  } else {
    DecryptWith(key, data, crypto_error::kDecrypt);
  }
  // Destroys the derived key. If anything above throws, the key stays in sessionKey_ until the
  // next replacement.
  ReplaceSessionKey(0);
}

// Destroys the held handle, if any, then takes ownership of key. Passing 0 only releases.
void cCryptoAPIandCompression::ReplaceSessionKey(HCRYPTKEY key) {
  if (sessionKey_) CryptDestroyKey(sessionKey_);
  sessionKey_ = key;
}

// Same ownership rule as ReplaceSessionKey, for the key pair.
void cCryptoAPIandCompression::ReplaceKeyPair(HCRYPTKEY key) {
  if (keyPair_) CryptDestroyKey(keyPair_);
  keyPair_ = key;
}

// A two-call export: the null buffer asks for the size, and the second call may report a shorter
// length, hence the resize. An exportKey of 0 exports without wrapping.
std::vector<std::uint8_t> cCryptoAPIandCompression::ExportKey(HCRYPTKEY key, HCRYPTKEY exportKey,
                                                              DWORD blobType,
                                                              const wchar_t* failure) {
  DWORD length = 0;
  if (!CryptExportKey(key, exportKey, blobType, 0, nullptr, &length)) RaiseLastError(failure);
  std::vector<std::uint8_t> blob(length);
  if (!CryptExportKey(key, exportKey, blobType, 0, blob.data(), &length)) RaiseLastError(failure);
  blob.resize(length);
  return blob;
}

}  // namespace dav
