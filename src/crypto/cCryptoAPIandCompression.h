#pragma once
// Password and key-pair encryption, signing and zlib compression of texts, byte arrays and files,
// on the Windows CryptoAPI ("Microsoft Base Cryptographic Provider v1.0", key container
// "ZlpbmsCOJHnnczuu") and zlib.
//
// SessionStart must run before any cryptographic operation and SessionEnd after the last one; the
// compression operations need neither. Every failing CryptoAPI call throws CryptoError with the
// system's last error code. Binary data travels in texts one character per byte (ByteText.h).
//
// The algorithms are the legacy ones of the file formats (40-bit RC4, 512-bit RSA, SHA-1): they
// keep files of other programs readable and protect no secrets today.
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/CryptoError.h"
#include "crypto/ZlibCompression.h"

// <windows.h> maps these names to the file-system encryption functions; here they name members.
#undef EncryptFile
#undef DecryptFile

namespace dav {

class cCryptoAPIandCompression {
 public:
  cCryptoAPIandCompression() = default;
  ~cCryptoAPIandCompression();  // ends a session still open
  cCryptoAPIandCompression(const cCryptoAPIandCompression&) = delete;
  cCryptoAPIandCompression& operator=(const cCryptoAPIandCompression&) = delete;

  // The salt of the last password encryption (salt bytes and one 0 byte); decryption uses it.
  std::wstring ValueSALT() const;
  void ValueSALT(std::wstring_view value);
  // Setting either key property clears the other one.
  std::wstring ValuePublicPrivateKey() const;
  void ValuePublicPrivateKey(std::wstring_view value);
  std::wstring ValuePublicKey() const;
  void ValuePublicKey(std::wstring_view value);
  std::wstring ValueSessionKey() const;
  void ValueSessionKey(std::wstring_view value);
  std::wstring ValueSignature() const;
  void ValueSignature(std::wstring_view value);

  // Destination: the ciphertext, the salt (n bytes) and one byte holding n.
  void EncryptFile(const std::wstring& SourceFile, const std::wstring& DestFile,
                   std::wstring_view Password);
  void DecryptFile(const std::wstring& SourceFile, const std::wstring& DestFile,
                   std::wstring_view Password);

  std::wstring EncryptString(std::wstring_view Text, std::wstring_view Password);
  std::wstring DecryptString(std::wstring_view Text, std::wstring_view Password);

  void EncryptByteArray(std::vector<std::uint8_t>& arrByteArray, std::wstring_view Password);
  void DecryptByteArray(std::vector<std::uint8_t>& arrByteArray, std::wstring_view Password);

  // A new RSA 512-bit key pair: the exchange key when UseExchangeKeyPair, else the signature key.
  void Generate_KeyPair(bool UseExchangeKeyPair = false);
  // ValuePublicKey := the public-key blob; ValuePublicPrivateKey := the private-key blob
  // encrypted with the key derived from the password.
  void Export_KeyPair(std::wstring_view PrivateKeyPassword);
  // Imports ValuePublicPrivateKey when it is set, else ValuePublicKey.
  void Import_KeyPair(std::wstring_view PrivateKeyPassword = {}, bool UseExchangeKeyPair = false);

  // Destination: the ciphertext, the encrypted session-key blob (n bytes) and one byte holding n.
  void EncryptFile_KeyPair(const std::wstring& SourceFile, const std::wstring& DestFile);
  void DecryptFile_KeyPair(const std::wstring& SourceFile, const std::wstring& DestFile);

  std::wstring EncryptString_KeyPair(std::wstring_view Text);
  std::wstring DecryptString_KeyPair(std::wstring_view Text);

  void EncryptByteArray_KeyPair(std::vector<std::uint8_t>& arrByteArray);
  void DecryptByteArray_KeyPair(std::vector<std::uint8_t>& arrByteArray);

  void SessionStart();
  void SessionEnd();

  // Destination: the source bytes, the signature (n bytes) and one byte holding n.
  void SignFile_KeyPair(const std::wstring& SourceFile, const std::wstring& DestFile);
  void ValidateFile_KeyPair(const std::wstring& SourceFile, const std::wstring& DestFile);

  void SignByteArray_KeyPair(std::span<const std::uint8_t> arrByteArray);
  void ValidateByteArray_KeyPair(std::span<const std::uint8_t> arrByteArray);

  // Both return the text unchanged; signing sets ValueSignature, validation checks against it.
  std::wstring SignString_KeyPair(std::wstring_view Text);
  std::wstring ValidateString_KeyPair(std::wstring_view Text);

  std::int32_t ValueCompressedSize() const { return compression_.ValueCompressedSize(); }
  std::int32_t ValueDecompressedSize() const { return compression_.ValueDecompressedSize(); }

  // zlib result codes; the data is replaced in place on success.
  std::int32_t CompressByteArray(std::vector<std::uint8_t>& TheData, std::int32_t CompressionLevel);
  std::int32_t CompressString(std::wstring& TheData, std::int32_t CompressionLevel);
  std::int32_t DecompressByteArray(std::vector<std::uint8_t>& TheData, std::int32_t OriginalSize);
  std::int32_t DecompressString(std::wstring& TheData, std::int32_t OriginalSize);

  std::int32_t CompressFile(const std::wstring& FilePathIn, const std::wstring& FilePathOut,
                            std::int32_t CompressionLevel);
  std::int32_t DecompressFile(const std::wstring& FilePathIn, const std::wstring& FilePathOut);

 private:
  HCRYPTKEY DerivePasswordKey(std::wstring_view password);
  void ApplyPassword(std::vector<std::uint8_t>& data, std::wstring_view password, bool encrypt);
  void ReplaceSessionKey(HCRYPTKEY key);
  void ReplaceKeyPair(HCRYPTKEY key);
  std::vector<std::uint8_t> ExportKey(HCRYPTKEY key, HCRYPTKEY exportKey, DWORD blobType,
                                      const wchar_t* failure);
  void WriteTrailedFile(const std::wstring& path, std::span<const std::uint8_t> data,
                        std::span<const std::uint8_t> field);

  HCRYPTPROV provider_ = 0;
  std::vector<std::uint8_t> salt_;
  HCRYPTKEY sessionKey_ = 0;
  HCRYPTKEY keyPair_ = 0;
  std::vector<std::uint8_t> publicPrivateKey_;
  std::vector<std::uint8_t> publicKey_;
  std::vector<std::uint8_t> sessionKeyBlob_;
  DWORD keySpec_ = AT_SIGNATURE;
  std::vector<std::uint8_t> signature_;
  ZlibCompression compression_;
};

}  // namespace dav
