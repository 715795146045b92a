/*
 * Checks key pair encryption, export and import. Each encryption makes a new RC4 session key and
 * encrypts with it to the same length. The key is left in ValueSessionKey as a simple blob that
 * only the generating pair can import, and decryption reads the blob from that property. Export
 * fills the public and private key properties, and setting either one clears the other. A private
 * blob imported with its password decrypts what its pair encrypted.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "crypto/ByteText.h"
#include "crypto/CryptoErrorTexts.h"
#include "crypto/CryptoSession.h"
#include "crypto/TestData.h"

namespace dav {
namespace {

using testing::CryptoSessionTest;
using testing::ExpectCryptoError;

// Copies the leading header out of a blob; a blob shorter than the header gives a zeroed header,
// so the type checks fail instead of reading past the end.
BLOBHEADER HeaderOf(const std::vector<std::uint8_t>& blob) {
  BLOBHEADER header{};
  if (blob.size() >= sizeof header) std::memcpy(&header, blob.data(), sizeof header);
  return header;
}

using KeyPairEncryption = CryptoSessionTest;

TEST_F(KeyPairEncryption, TextRoundTripsThroughASessionKeyBlob) {
  crypto.Generate_KeyPair(true);
  const std::wstring text = L"Pop Ups Killed: 12";
  const std::wstring cipher = crypto.EncryptString_KeyPair(text);
  ASSERT_EQ(cipher.size(), text.size());
  EXPECT_NE(cipher, text);

  const auto blob = TextToBytes(crypto.ValueSessionKey());
  const BLOBHEADER header = HeaderOf(blob);
  EXPECT_EQ(header.bType, SIMPLEBLOB);
  EXPECT_EQ(header.aiKeyAlg, static_cast<ALG_ID>(CALG_RC4));
  // A simple blob is the header, the algorithm id and the session key encrypted with the 512-bit
  // public key: 8 + 4 + 64 = 76 bytes.
  EXPECT_EQ(blob.size(), sizeof(BLOBHEADER) + sizeof(ALG_ID) + 512 / 8);

  EXPECT_EQ(crypto.DecryptString_KeyPair(cipher), text);
}

TEST_F(KeyPairEncryption, EveryEncryptionHasANewSessionKey) {
  crypto.Generate_KeyPair(true);
  const auto original = testing::AllByteValues();
  auto first = original;
  crypto.EncryptByteArray_KeyPair(first);
  const std::wstring firstKey = crypto.ValueSessionKey();
  auto second = original;
  crypto.EncryptByteArray_KeyPair(second);
  EXPECT_NE(first, second);
  EXPECT_NE(firstKey, crypto.ValueSessionKey());

  // The property still holds the second blob, so the second array is decrypted first; the first
  // needs its own blob put back.
  crypto.DecryptByteArray_KeyPair(second);
  EXPECT_EQ(second, original);
  crypto.ValueSessionKey(firstKey);
  crypto.DecryptByteArray_KeyPair(first);
  EXPECT_EQ(first, original);
}

TEST_F(KeyPairEncryption, ASessionKeyOfAnotherKeyPairIsRefused) {
  crypto.Generate_KeyPair(true);
  auto data = testing::TextLikeBytes(100);
  crypto.EncryptByteArray_KeyPair(data);
  // The new pair replaces the one the blob was made for, so importing the blob fails; only the
  // text is fixed, and the number is whatever the provider gives.
  crypto.Generate_KeyPair(true);
  try {
    crypto.DecryptByteArray_KeyPair(data);
    ADD_FAILURE() << "no CryptoError raised";
  } catch (const CryptoError& error) {
    EXPECT_NE(error.Number(), 0u);
    EXPECT_EQ(error.Description(), crypto_error::kImportSessionKey);
  }
}

TEST_F(KeyPairEncryption, ExportGivesThePublicAndThePrivateBlob) {
  crypto.Generate_KeyPair(false);
  crypto.Export_KeyPair(L"private password");
  const auto publicBlob = TextToBytes(crypto.ValuePublicKey());
  const auto privateBlob = TextToBytes(crypto.ValuePublicPrivateKey());
  EXPECT_EQ(HeaderOf(publicBlob).bType, PUBLICKEYBLOB);
  EXPECT_EQ(HeaderOf(privateBlob).bType, PRIVATEKEYBLOB);
  // Guards the copy below: the public blob must hold at least the header and the RSA key fields.
  ASSERT_GE(publicBlob.size(), sizeof(BLOBHEADER) + sizeof(RSAPUBKEY));
  RSAPUBKEY rsa{};
  std::memcpy(&rsa, publicBlob.data() + sizeof(BLOBHEADER), sizeof rsa);
  EXPECT_EQ(rsa.bitlen, 512u);
}

TEST_F(KeyPairEncryption, SettingOneKeyPropertyClearsTheOther) {
  crypto.Generate_KeyPair(false);
  crypto.Export_KeyPair(L"pw");
  const std::wstring publicKey = crypto.ValuePublicKey();
  const std::wstring privateKey = crypto.ValuePublicPrivateKey();
  ASSERT_FALSE(publicKey.empty());
  ASSERT_FALSE(privateKey.empty());

  crypto.ValuePublicPrivateKey(privateKey);
  EXPECT_EQ(crypto.ValuePublicPrivateKey(), privateKey);
  EXPECT_EQ(crypto.ValuePublicKey(), L"");
  crypto.ValuePublicKey(publicKey);
  EXPECT_EQ(crypto.ValuePublicKey(), publicKey);
  EXPECT_EQ(crypto.ValuePublicPrivateKey(), L"");
}

// Nothing was exported in this fresh session, so both key properties are empty and the import
// raises this number and text.
TEST_F(KeyPairEncryption, ImportWithBothKeyPropertiesEmptyRaisesItsOwnError) {
  ExpectCryptoError([&] { crypto.Import_KeyPair(L"pw", true); }, 0x80040001u,
                    L"One of the ValueXXXKey properties must hold a valid key");
}

TEST_F(KeyPairEncryption, AnImportedPrivateKeyDecryptsWhatItEncrypted) {
  crypto.Generate_KeyPair(true);
  crypto.Export_KeyPair(L"pw");
  const std::wstring privateKey = crypto.ValuePublicPrivateKey();
  const std::wstring cipher = crypto.EncryptString_KeyPair(L"for the first key only");
  const std::wstring sessionKey = crypto.ValueSessionKey();

  // Generating again replaces the pair, so only the imported private blob, with the password it
  // was exported under, can open the saved session key.
  crypto.Generate_KeyPair(true);
  crypto.ValuePublicPrivateKey(privateKey);
  crypto.Import_KeyPair(L"pw", true);
  crypto.ValueSessionKey(sessionKey);
  EXPECT_EQ(crypto.DecryptString_KeyPair(cipher), L"for the first key only");
}

}  // namespace
}  // namespace dav
