// The file forms of cCryptoAPIandCompression: the data, a trailing field (salt, session-key blob
// or signature, n bytes) and one byte holding n.
#include "crypto/cCryptoAPIandCompression.h"

#include "crypto/BinaryFile.h"
#include "crypto/ByteText.h"
#include "crypto/CryptoErrorTexts.h"
#include "crypto/TrailerLayout.h"

namespace dav {
namespace {

// Any read failure is reported as file-not-found with that error's own number, not the system
// error.
std::vector<std::uint8_t> ReadSource(const std::wstring& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) throw CryptoError(crypto_error::kFileNotFoundNumber, crypto_error::kFileNotFound);
  return std::move(*bytes);
}

// The file's data and trailing field; a file shorter than its length byte claims is refused.
struct TrailedFile {
  // The payload without the trailer.
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> field;
};

// SplitTrailer returns views into bytes. The field is copied before resize shrinks bytes to the
// data part, because that resize drops the field and trailer bytes the views point at.
TrailedFile ReadTrailedFile(const std::wstring& path) {
  auto bytes = ReadSource(path);
  const auto parts = SplitTrailer(bytes);
  if (!parts) {
    throw CryptoError(crypto_error::kInvalidFileFormatNumber, crypto_error::kInvalidFileFormat);
  }
  std::vector<std::uint8_t> field(parts->field.begin(), parts->field.end());
  bytes.resize(parts->data.size());
  return {std::move(bytes), std::move(field)};
}

void WriteDestination(const std::wstring& path, std::span<const std::uint8_t> data) {
  // Writes only the payload, with no trailer.
  if (!RewriteFile(path, {data})) {
    throw CryptoError(crypto_error::kFileAccessNumber, crypto_error::kFileAccess);
  }
}

}  // namespace

void cCryptoAPIandCompression::WriteTrailedFile(const std::wstring& path,
                                                std::span<const std::uint8_t> data,
                                                std::span<const std::uint8_t> field) {
  // A field too long for the length byte throws the overflow error before the file is touched.
  const auto lengthByte = TrailerLengthByte(field);
  if (!lengthByte) throw CryptoError(crypto_error::kOverflowNumber, crypto_error::kOverflow);
  const std::uint8_t trailer[] = {*lengthByte};
  if (!RewriteFile(path, {data, field, trailer})) {
    throw CryptoError(crypto_error::kFileAccessNumber, crypto_error::kFileAccess);
  }
}

void cCryptoAPIandCompression::EncryptFile(const std::wstring& SourceFile,
                                           const std::wstring& DestFile,
                                           std::wstring_view Password) {
  // salt_ goes out as the field with its trailing 0 byte, so 11 salt bytes make a 12-byte field.
  auto data = ReadSource(SourceFile);
  ApplyPassword(data, Password, true);
  WriteTrailedFile(DestFile, data, salt_);
}

void cCryptoAPIandCompression::DecryptFile(const std::wstring& SourceFile,
                                           const std::wstring& DestFile,
                                           std::wstring_view Password) {
  auto file = ReadTrailedFile(SourceFile);
  // The field becomes salt_ before ApplyPassword reads it. The destination is written only after
  // decryption succeeds.
  salt_ = std::move(file.field);
  ApplyPassword(file.data, Password, false);
  WriteDestination(DestFile, file.data);
}

void cCryptoAPIandCompression::EncryptFile_KeyPair(const std::wstring& SourceFile,
                                                   const std::wstring& DestFile) {
  auto data = ReadSource(SourceFile);
  EncryptByteArray_KeyPair(data);
  WriteTrailedFile(DestFile, data, sessionKeyBlob_);
}

void cCryptoAPIandCompression::DecryptFile_KeyPair(const std::wstring& SourceFile,
                                                   const std::wstring& DestFile) {
  auto file = ReadTrailedFile(SourceFile);
  // The trailer's blob must be in sessionKeyBlob_ before DecryptByteArray_KeyPair imports it.
  sessionKeyBlob_ = std::move(file.field);
  DecryptByteArray_KeyPair(file.data);
  WriteDestination(DestFile, file.data);
}

void cCryptoAPIandCompression::SignFile_KeyPair(const std::wstring& SourceFile,
                                                const std::wstring& DestFile) {
  // The source bytes are copied unchanged and signature_ becomes the trailer.
  const auto data = ReadSource(SourceFile);
  SignByteArray_KeyPair(data);
  WriteTrailedFile(DestFile, data, signature_);
}

void cCryptoAPIandCompression::ValidateFile_KeyPair(const std::wstring& SourceFile,
                                                    const std::wstring& DestFile) {
  auto file = ReadTrailedFile(SourceFile);
  signature_ = std::move(file.field);
  // A bad signature throws here, so the destination is written only for verified data.
  ValidateByteArray_KeyPair(file.data);
  WriteDestination(DestFile, file.data);
}

}  // namespace dav
