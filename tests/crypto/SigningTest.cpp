/*
 * Checks signing and validation with the key pair. Signing returns the data unchanged and leaves a
 * 64-byte signature in ValueSignature, which validation reads. A changed text, a signature from
 * another pair, signing without a key and validating without a pair each raise a CryptoError whose
 * text names the failing step. After the pair is replaced, an imported public blob, or a private
 * blob with its password, validates the old signature.
 */
#include <gtest/gtest.h>

#include "crypto/ByteText.h"
#include "crypto/CryptoErrorTexts.h"
#include "crypto/CryptoSession.h"
#include "crypto/TestData.h"

namespace dav {
namespace {

using testing::CryptoSessionTest;
using testing::ExpectCryptoError;

constexpr std::uint32_t kBadSignature = 0x80090006;

using Signing = CryptoSessionTest;

TEST_F(Signing, ASignedTextValidatesUnchangedAndOneChangedCharacterIsABadSignature) {
  crypto.Generate_KeyPair();
  const std::wstring text = L"Tarnbeck Dav Od Aveduze";
  EXPECT_EQ(crypto.SignString_KeyPair(text), text);
  // 64 bytes, the size of the 512-bit key's modulus.
  EXPECT_EQ(TextToBytes(crypto.ValueSignature()).size(), 512u / 8);
  EXPECT_EQ(crypto.ValidateString_KeyPair(text), text);

  std::wstring changed = text;
  // One changed character changes the hashed data, so the stored signature no longer fits it.
  changed[4] = L'x';
  ExpectCryptoError([&] { crypto.ValidateString_KeyPair(changed); }, kBadSignature,
                    crypto_error::kBadSignature);
}

TEST_F(Signing, ByteArraysValidateOnlyUnchanged) {
  crypto.Generate_KeyPair();
  auto data = testing::RandomBytes(5000);
  crypto.SignByteArray_KeyPair(data);
  crypto.ValidateByteArray_KeyPair(data);
  // Only the low bit of the last byte flips, so the signature has to cover the array up to its
  // end.
  data[4999] ^= 1;
  ExpectCryptoError([&] { crypto.ValidateByteArray_KeyPair(data); }, kBadSignature,
                    crypto_error::kBadSignature);
}

TEST_F(Signing, AnotherKeyPairsSignatureIsBad) {
  crypto.Generate_KeyPair();
  crypto.SignString_KeyPair(L"text");
  crypto.Generate_KeyPair();
  // The provider says "bad signature"; Wine's says NTE_FAIL instead when the signature, as a
  // number, is not below the other key's modulus (now and then, as the keys fall): either way the
  // validation fails with the provider's error and its text.
  try {
    crypto.ValidateString_KeyPair(L"text");
    ADD_FAILURE() << "no CryptoError raised";
  } catch (const CryptoError& error) {
    constexpr std::uint32_t kProviderFailed = 0x80090020;  // NTE_FAIL
    if (error.Number() == kProviderFailed) {
      EXPECT_EQ(error.Description(), crypto_error::kVerifySignature);
    } else {
      EXPECT_EQ(error.Number(), kBadSignature) << std::hex << error.Number();
      EXPECT_EQ(error.Description(), crypto_error::kBadSignature);
    }
  }
}

TEST_F(Signing, AnImportedPublicKeyValidatesItsSignatures) {
  crypto.Generate_KeyPair();
  crypto.Export_KeyPair(L"pw");
  const std::wstring publicKey = crypto.ValuePublicKey();
  const std::wstring privateKey = crypto.ValuePublicPrivateKey();
  crypto.SignString_KeyPair(L"signed by the first key");

  crypto.Generate_KeyPair();
  crypto.ValuePublicKey(publicKey);
  // A public blob is imported without a password; the private blob below needs the one it was
  // exported under.
  crypto.Import_KeyPair();
  EXPECT_EQ(crypto.ValidateString_KeyPair(L"signed by the first key"), L"signed by the first key");

  crypto.Generate_KeyPair();
  crypto.ValuePublicPrivateKey(privateKey);
  crypto.Import_KeyPair(L"pw");
  EXPECT_EQ(crypto.ValidateString_KeyPair(L"signed by the first key"), L"signed by the first key");
}

// No key pair was generated in this session, so the hash cannot be signed; only the text is fixed,
// and the number is the provider's.
TEST_F(Signing, SigningWithoutASignatureKeyRaisesTheSigningError) {
  try {
    crypto.SignString_KeyPair(L"text");
    ADD_FAILURE() << "no CryptoError raised";
  } catch (const CryptoError& error) {
    EXPECT_NE(error.Number(), 0u);
    EXPECT_EQ(error.Description(), crypto_error::kSignHash);
  }
}

TEST_F(Signing, ValidatingWithoutAKeyPairRaisesTheVerificationError) {
  // A signature of the right size, 64 random bytes, so the failure comes from having no key pair;
  // its number must differ from bad signature.
  crypto.ValueSignature(BytesToText(testing::RandomBytes(64)));
  try {
    crypto.ValidateString_KeyPair(L"text");
    ADD_FAILURE() << "no CryptoError raised";
  } catch (const CryptoError& error) {
    EXPECT_NE(error.Number(), kBadSignature);
    EXPECT_NE(error.Number(), 0u);
    EXPECT_EQ(error.Description(), crypto_error::kVerifySignature);
  }
}

}  // namespace
}  // namespace dav
