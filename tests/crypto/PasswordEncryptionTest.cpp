/*
 * Checks password encryption of strings and byte arrays. Each call derives an RC4 key from the
 * password and a fresh salt and leaves the salt in ValueSALT, where the matching decryption reads
 * it. The ciphertext must equal PasswordRc4's, so the output follows the base provider's format.
 * Salts differ from call to call, and an empty salt decrypts as eleven zero bytes. A call without
 * a session raises the provider's error with the failing step's text.
 */
#include <gtest/gtest.h>

#include "crypto/ByteText.h"
#include "crypto/CryptoErrorTexts.h"
#include "crypto/CryptoSession.h"
#include "crypto/Rc4Reference.h"
#include "crypto/TestData.h"

namespace dav {
namespace {

using testing::CryptoSessionTest;

struct PasswordCase {
  const char* name;
  std::wstring text;
  std::wstring password;
};

class PasswordRoundTrip : public CryptoSessionTest,
                          public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordRoundTrip, StringDecryptsWithItsSaltAndMatchesTheBaseProviderFormat) {
  const auto& [name, text, password] = GetParam();
  const std::wstring cipher = crypto.EncryptString(text, password);
  ASSERT_EQ(cipher.size(), text.size());
  // An empty text gives an empty cipher equal to the text, so the inequality is only checked for
  // non-empty text.
  if (!text.empty()) {
    EXPECT_NE(cipher, text);
  }
  // ValueSALT is read only after the call, as each encryption sets a new salt.
  EXPECT_EQ(TextToBytes(cipher),
            testing::PasswordRc4(TextToBytes(password), TextToBytes(crypto.ValueSALT()),
                                 TextToBytes(text)));
  EXPECT_EQ(crypto.DecryptString(cipher, password), text);
}

// EveryByte carries all 256 byte values as text, one character per byte, and its password holds
// characters beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    TextsAndPasswords, PasswordRoundTrip,
    ::testing::Values(PasswordCase{"Plain", L"Pop Ups Killed: 12", L"secret"},
                      PasswordCase{"EmptyText", L"", L"secret"},
                      PasswordCase{"EmptyPassword", L"Gr\u00FC\u00DFe aus Z\u00FCrich", L""},
                      PasswordCase{"EveryByte", BytesToText(testing::AllByteValues()),
                                   L"p\u00E4ss w\u00F6rd"}),
    [](const auto& info) { return std::string(info.param.name); });

// The provider's salt length plus the one zero byte: 12 bytes when it reports 11.
TEST_F(CryptoSessionTest, SaltIsTheDerivedKeysSaltLengthPlusOneZeroByte) {
  crypto.EncryptString(L"text", L"password");
  const auto salt = TextToBytes(crypto.ValueSALT());
  ASSERT_EQ(salt.size(), testing::DerivedKeySaltLength() + 1);
  EXPECT_EQ(salt.back(), 0);
}

TEST_F(CryptoSessionTest, EachEncryptionHasItsOwnSaltAndDecryptsOnlyWithIt) {
  const std::wstring text = L"the same text, the same password";
  const std::wstring first = crypto.EncryptString(text, L"pw");
  const std::wstring firstSalt = crypto.ValueSALT();
  const std::wstring second = crypto.EncryptString(text, L"pw");
  const std::wstring secondSalt = crypto.ValueSALT();
  EXPECT_NE(first, second);
  EXPECT_NE(firstSalt, secondSalt);

  // Setting ValueSALT chooses the salt a decryption uses; with the other salt the same password
  // gives other bytes.
  crypto.ValueSALT(firstSalt);
  EXPECT_EQ(crypto.DecryptString(first, L"pw"), text);
  EXPECT_NE(crypto.DecryptString(second, L"pw"), text);
  crypto.ValueSALT(secondSalt);
  EXPECT_EQ(crypto.DecryptString(second, L"pw"), text);
  EXPECT_NE(crypto.DecryptString(first, L"pw"), text);
}

TEST_F(CryptoSessionTest, AWrongPasswordDoesNotGiveTheText) {
  const std::wstring cipher = crypto.EncryptString(L"confidential", L"right");
  EXPECT_NE(crypto.DecryptString(cipher, L"wrong"), L"confidential");
}

TEST_F(CryptoSessionTest, AShortSaltIsPaddedWithZeros) {
  const auto data = testing::TextLikeBytes(300);
  // An empty salt decrypts as if it were eleven zero bytes, giving a key of five hash bytes and
  // eleven zeros.
  crypto.ValueSALT(L"");
  auto bytes = data;
  crypto.DecryptByteArray(bytes, L"pw");
  EXPECT_EQ(bytes, testing::PasswordRc4(TextToBytes(L"pw"), std::vector<std::uint8_t>(11, 0), data));
}

TEST_F(CryptoSessionTest, ByteArraysAreTransformedInPlace) {
  for (const auto& original : {testing::AllByteValues(), std::vector<std::uint8_t>{},
                               testing::RandomBytes(100000)}) {
    auto data = original;
    crypto.EncryptByteArray(data, L"key");
    ASSERT_EQ(data.size(), original.size());
    if (!original.empty()) {
      EXPECT_NE(data, original);
    }
    crypto.DecryptByteArray(data, L"key");
    EXPECT_EQ(data, original);
  }
}

// No SessionStart is called, so the class has no provider to work with.
TEST(CryptoWithoutSession, AFailingCallRaisesTheSystemErrorWithTheStepsText) {
  HCRYPTHASH hash = 0;
  // The failing call is made directly first, to learn which last-error number the platform gives
  // for a hash on provider 0.
  ASSERT_FALSE(CryptCreateHash(0, CALG_SHA1, 0, 0, &hash));
  const DWORD expected = GetLastError();

  cCryptoAPIandCompression crypto;
  testing::ExpectCryptoError([&] { crypto.EncryptString(L"text", L"pw"); }, expected,
                             crypto_error::kCreateHash);
}

}  // namespace
}  // namespace dav
