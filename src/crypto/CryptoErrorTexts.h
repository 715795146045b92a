#pragma once
// The descriptions of the errors that cCryptoAPIandCompression raises, one per failing step. Other
// programs show and log these texts as they are, so they keep their original wording.
#include <cstdint>

namespace dav::crypto_error {

inline constexpr wchar_t kAcquireContext[] =
    L"DLL error code shown above.  Error during CryptAcquireContext for a new key container."
    L"\r\nA container with this name probably already exists.";
inline constexpr wchar_t kCreateHash[] =
    L"DLL error code shown above. Could not create a Hash Object (CryptCreateHash API)";
inline constexpr wchar_t kHashData[] =
    L"DLL error code shown above. Could not calculate a Hash Value (CryptHashData API)";
inline constexpr wchar_t kReadHashValue[] =
    L"DLL error code shown above. Could not lngReturnValuerieve the hash value";
inline constexpr wchar_t kDeriveKey[] =
    L"DLL error code shown above. Could not create a session key (CryptDeriveKey API)";
inline constexpr wchar_t kRandomSalt[] = L"DLL error code shown above. Could not generate a random SALT";
inline constexpr wchar_t kSetSalt[] = L"DLL error code shown above. Could not set the SALT.";
inline constexpr wchar_t kEncrypt[] = L"DLL error code shown above. Error during CryptEncrypt.";
inline constexpr wchar_t kDecrypt[] = L"DLL error code shown above. Error during CryptDecrypt.";
inline constexpr wchar_t kGenerateKeyPair[] =
    L"DLL error code shown above. Could not generate public/private key pair";
inline constexpr wchar_t kExportPublicKey[] =
    L"DLL error code shown above. Could not export the public key blob";
inline constexpr wchar_t kExportPrivateKey[] =
    L"DLL error code shown above. Could not export the private key blob";
inline constexpr wchar_t kImportPrivateKey[] =
    L"DLL error code shown above. Could not import the PublicPrivate key.  Most likely an "
    L"incorrect private key password was entered.";
inline constexpr wchar_t kImportPublicKey[] =
    L"DLL error code shown above. Could not import the Public key";
inline constexpr wchar_t kCreateSessionKey[] =
    L"DLL error code shown above. Could not create session key for use in key pair encryption";
inline constexpr wchar_t kGetPublicKey[] =
    L"DLL error code shown above. Could not obtain public key for use in key pair encryption";
inline constexpr wchar_t kExportSessionKey[] =
    L"DLL error code shown above. Could not export the session key during key pair encryption";
inline constexpr wchar_t kKeyPairEncrypt[] =
    L"DLL error code shown above. Error during key pair CryptEncrypt encryption.";
inline constexpr wchar_t kGetPrivateKey[] =
    L"DLL error code shown above. Could not obtain private key for use in key pair decryption";
inline constexpr wchar_t kImportSessionKey[] =
    L"DLL error code shown above. Could not import the session key during key pair decryption.  "
    L"Most likely an incorrect private key was used, thus it could not decrypt the session key.";
inline constexpr wchar_t kKeyPairDecrypt[] =
    L"DLL error code shown above. Error during key pair CryptDecrypt decryption.";
inline constexpr wchar_t kSignHash[] = L"DLL error code shown above. Could not sign the hash";
inline constexpr wchar_t kBadSignature[] =
    L"DLL error code shown above. Bad signature.  This might be because the data has changed, or "
    L"the wrong public key was used to check the signature.";
inline constexpr wchar_t kVerifySignature[] =
    L"DLL error code shown above. Could not verify the signature";

// Import_KeyPair with neither key property set.
inline constexpr std::uint32_t kNoKeyNumber = 0x80040001;
inline constexpr wchar_t kNoKey[] = L"One of the ValueXXXKey properties must hold a valid key";

// File failures, with the numbers and texts of the Basic run-time errors for them.
inline constexpr std::uint32_t kFileNotFoundNumber = 53;
inline constexpr wchar_t kFileNotFound[] = L"File not found";
inline constexpr std::uint32_t kFileAccessNumber = 75;
inline constexpr wchar_t kFileAccess[] = L"Path/File access error";
inline constexpr std::uint32_t kInvalidFileFormatNumber = 321;
inline constexpr wchar_t kInvalidFileFormat[] = L"Invalid file format";
// A field too long for the one length byte of the file layout.
inline constexpr std::uint32_t kOverflowNumber = 6;
inline constexpr wchar_t kOverflow[] = L"Overflow";

}  // namespace dav::crypto_error
