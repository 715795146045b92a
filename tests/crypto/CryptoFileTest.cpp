/*
 * Checks the file forms of the password, key pair and signing calls. Each writes the data,
 * encrypted or for signing as is, then a trailer field and one last byte holding that field's
 * length. The field is the salt, the session key blob or the signature. Each reader takes the
 * field from the file rather than from the object's properties. Malformed trailers, a missing
 * source and an unwritable destination raise the class's error numbers and texts, and the tests
 * check that no output file appears for a refused file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "crypto/ByteText.h"
#include "crypto/CryptoErrorTexts.h"
#include "crypto/CryptoSession.h"
#include "crypto/Rc4Reference.h"
#include "crypto/ScratchFolder.h"
#include "crypto/TestData.h"

namespace dav {
namespace {

using testing::CryptoSessionTest;
using testing::ExpectCryptoError;
using testing::ReadBytes;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Adds a scratch folder to the session fixture. Path gives a file's name as the wide string the
// class's file calls take, while WriteBytes and ReadBytes take the path itself.
class CryptoFiles : public CryptoSessionTest {
 protected:
  std::wstring Path(const std::string& name) const { return folder.File(name).wstring(); }

  testing::ScratchFolder folder;
};

// Copies count bytes starting at from; the caller keeps from + count within the vector, as nothing
// here checks it.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST_F(CryptoFiles, AnEncryptedFileIsCiphertextSaltAndSaltLength) {
  const Bytes source = testing::TextLikeBytes(10000);
  WriteBytes(folder.File("plain.txt"), source);
  WriteBytes(folder.File("secret.bin"), testing::RandomBytes(50000));  // replaced, not overwritten

  crypto.EncryptFile(Path("plain.txt"), Path("secret.bin"), L"pw");
  const Bytes file = ReadBytes(folder.File("secret.bin"));
  const std::size_t saltLength = testing::DerivedKeySaltLength();
  // The salt field is the salt plus one zero byte, and one more byte holds that field's length. If
  // the provider reports an 11-byte salt, a 10000-byte source gives 10000 + 12 + 1 = 10013 bytes,
  // and the longer old file must not show through.
  ASSERT_EQ(file.size(), source.size() + saltLength + 2);
  const Bytes salt = Slice(file, source.size(), saltLength + 1);
  EXPECT_EQ(salt, TextToBytes(crypto.ValueSALT()));
  EXPECT_EQ(salt.back(), 0);
  // The length byte counts the zero byte too, so it is 12 for an 11-byte salt.
  EXPECT_EQ(file.back(), saltLength + 1);
  // Builds the key from the salt field as read back from the file, so equality shows the stored
  // salt is the one the key was made with.
  EXPECT_EQ(Slice(file, 0, source.size()), testing::PasswordRc4(TextToBytes(L"pw"), salt, source));
}

TEST_F(CryptoFiles, DecryptFileTakesTheSaltFromTheFile) {
  // The empty source checks that a file holding only the salt trailer decrypts to an empty file.
  for (const Bytes& source : {testing::RandomBytes(70000), Bytes{}}) {
    WriteBytes(folder.File("plain.bin"), source);
    crypto.EncryptFile(Path("plain.bin"), Path("secret.bin"), L"pw");
    const std::wstring salt = crypto.ValueSALT();

    // A second object has no salt of the writer's, so a correct result shows the salt came from
    // the file; the call also leaves that salt in its ValueSALT.
    cCryptoAPIandCompression reader;
    reader.SessionStart();
    // Longer than any result, so leftover bytes of the old file would show in the comparison.
    WriteBytes(folder.File("back.bin"), testing::RandomBytes(90000));
    reader.DecryptFile(Path("secret.bin"), Path("back.bin"), L"pw");
    EXPECT_EQ(ReadBytes(folder.File("back.bin")), source);
    EXPECT_EQ(reader.ValueSALT(), salt);
  }
}

// The file is the ciphertext, the session key blob and one byte with the blob's length, so the
// blob has to stay under 256 bytes; it is the header, the algorithm id and 64 key bytes.
TEST_F(CryptoFiles, KeyPairFileCarriesTheSessionKeyBlob) {
  crypto.Generate_KeyPair(true);
  const Bytes source = testing::RandomBytes(3000);
  WriteBytes(folder.File("plain.bin"), source);
  crypto.EncryptFile_KeyPair(Path("plain.bin"), Path("secret.bin"));

  const Bytes file = ReadBytes(folder.File("secret.bin"));
  const Bytes blob = TextToBytes(crypto.ValueSessionKey());
  ASSERT_EQ(file.size(), source.size() + blob.size() + 1);
  EXPECT_EQ(Slice(file, source.size(), blob.size()), blob);
  EXPECT_EQ(file.back(), blob.size());

  // Clearing the property shows the reader takes the blob from the file; afterwards the property
  // holds that blob again.
  crypto.ValueSessionKey(L"");
  crypto.DecryptFile_KeyPair(Path("secret.bin"), Path("back.bin"));
  EXPECT_EQ(ReadBytes(folder.File("back.bin")), source);
  EXPECT_EQ(TextToBytes(crypto.ValueSessionKey()), blob);
}

// Signing leaves the data readable: the file is the source unchanged, then the signature, then its
// length byte.
TEST_F(CryptoFiles, ASignedFileValidatesAndAChangedOneIsNotWritten) {
  crypto.Generate_KeyPair();
  const Bytes source = testing::TextLikeBytes(4000);
  WriteBytes(folder.File("doc.txt"), source);
  crypto.SignFile_KeyPair(Path("doc.txt"), Path("doc.signed"));

  Bytes file = ReadBytes(folder.File("doc.signed"));
  const Bytes signature = TextToBytes(crypto.ValueSignature());
  ASSERT_EQ(file.size(), source.size() + signature.size() + 1);
  EXPECT_EQ(Slice(file, 0, source.size()), source);
  EXPECT_EQ(Slice(file, source.size(), signature.size()), signature);

  crypto.ValueSignature(L"");
  crypto.ValidateFile_KeyPair(Path("doc.signed"), Path("doc.out"));
  EXPECT_EQ(ReadBytes(folder.File("doc.out")), source);
  EXPECT_EQ(TextToBytes(crypto.ValueSignature()), signature);

  // One flipped bit in the data part must make validation fail with the provider's bad-signature
  // number and leave no output file.
  file[10] ^= 0x20;
  WriteBytes(folder.File("changed.signed"), file);
  ExpectCryptoError([&] { crypto.ValidateFile_KeyPair(Path("changed.signed"), Path("changed")); },
                    0x80090006u, crypto_error::kBadSignature);
  EXPECT_FALSE(std::filesystem::exists(folder.File("changed")));
}

struct MalformedCase {
  const char* name;
  Bytes file;
};

// Indexed like ReaderFor's cases, so a generated name reads as the case and the reader, such as
// Empty_DecryptFile.
constexpr const char* kReaders[] = {"DecryptFile", "DecryptFile_KeyPair", "ValidateFile_KeyPair"};

using Reader = std::function<void(cCryptoAPIandCompression&, const std::wstring&,
                                  const std::wstring&)>;

class MalformedCryptoFile
    : public CryptoFiles,
      public ::testing::WithParamInterface<std::tuple<MalformedCase, int>> {
 protected:
  // Maps the second test parameter to a call: 0 and 1 pick the two decrypt calls, and any other
  // value picks validation.
  static Reader ReaderFor(int index) {
    switch (index) {
      case 0:
        return [](auto& c, const auto& in, const auto& out) { c.DecryptFile(in, out, L"pw"); };
      case 1:
        return [](auto& c, const auto& in, const auto& out) { c.DecryptFile_KeyPair(in, out); };
      default:
        return [](auto& c, const auto& in, const auto& out) { c.ValidateFile_KeyPair(in, out); };
    }
  }
};

TEST_P(MalformedCryptoFile, IsRefusedAndNothingIsWritten) {
  crypto.Generate_KeyPair(true);
  const auto& [malformed, reader] = GetParam();
  WriteBytes(folder.File("bad"), malformed.file);
  ExpectCryptoError([&] { ReaderFor(reader)(crypto, Path("bad"), Path("out")); },
                    crypto_error::kInvalidFileFormatNumber, crypto_error::kInvalidFileFormat);
  EXPECT_FALSE(std::filesystem::exists(folder.File("out")));
}

// Four files times three readers give twelve cases. Empty has no length byte. {1,2,3} ends in 3
// with only two bytes before it, {1,2,3,200} claims 200 of three, and {12} is a lone length byte
// claiming 12.
INSTANTIATE_TEST_SUITE_P(
    ReadersAndFiles, MalformedCryptoFile,
    ::testing::Combine(::testing::Values(MalformedCase{"Empty", {}},
                                         MalformedCase{"LengthOneBeyond", {1, 2, 3}},
                                         MalformedCase{"LengthFarBeyond", {1, 2, 3, 200}},
                                         MalformedCase{"OnlyALength", {12}}),
                       ::testing::Values(0, 1, 2)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + kReaders[std::get<1>(info.param)];
    });

// Both the writer and a reader report a missing source as number 53 with the text File not found.
TEST_F(CryptoFiles, AMissingSourceIsFileNotFound) {
  ExpectCryptoError([&] { crypto.EncryptFile(Path("none"), Path("out"), L"pw"); }, 53u,
                    L"File not found");
  ExpectCryptoError([&] { crypto.DecryptFile(Path("none"), Path("out"), L"pw"); }, 53u,
                    L"File not found");
}

// With backslash as the separator, the destination lies in a folder named no folder that was never
// made, so opening it fails with number 75.
TEST_F(CryptoFiles, AnUnwritableDestinationIsAFileAccessError) {
  WriteBytes(folder.File("plain.txt"), testing::TextLikeBytes(100));
  ExpectCryptoError(
      [&] { crypto.EncryptFile(Path("plain.txt"), Path("no folder") + L"\\out", L"pw"); }, 75u,
      L"Path/File access error");
}

// The round trip gives the original back only if neither call loses source bytes by opening the
// destination over the file it is still reading.
TEST_F(CryptoFiles, ASourceMayBeItsOwnDestination) {
  const Bytes source = testing::TextLikeBytes(2000);
  WriteBytes(folder.File("file.txt"), source);
  crypto.EncryptFile(Path("file.txt"), Path("file.txt"), L"pw");
  crypto.DecryptFile(Path("file.txt"), Path("file.txt"), L"pw");
  EXPECT_EQ(ReadBytes(folder.File("file.txt")), source);
}

}  // namespace
}  // namespace dav
