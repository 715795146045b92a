#pragma once
// A test with an open session on the utility's key container; the container is removed before and
// after each test so every test starts without keys.
#include <gtest/gtest.h>

#include "crypto/cCryptoAPIandCompression.h"

namespace dav::testing {

inline void DeleteKeyContainer() {
  HCRYPTPROV provider = 0;
  CryptAcquireContextW(&provider, L"ZlpbmsCOJHnnczuu", L"Microsoft Base Cryptographic Provider v1.0",
                       PROV_RSA_FULL, CRYPT_DELETEKEYSET);
}

class CryptoSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteKeyContainer();
    crypto.SessionStart();
  }
  void TearDown() override {
    crypto.SessionEnd();
    DeleteKeyContainer();
  }

  cCryptoAPIandCompression crypto;
};

// Expects `action` to throw CryptoError with this number and description.
template <typename Action>
void ExpectCryptoError(Action action, std::uint32_t number, std::wstring_view description) {
  try {
    action();
    ADD_FAILURE() << "no CryptoError raised";
  } catch (const CryptoError& error) {
    EXPECT_EQ(error.Number(), number) << std::hex << error.Number();
    EXPECT_EQ(error.Description(), description);
  }
}

}  // namespace dav::testing
