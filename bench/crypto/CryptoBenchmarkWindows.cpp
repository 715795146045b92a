// Throughput of cCryptoAPIandCompression on a 16 MB file under Windows or Wine, timed with
// QueryPerformanceCounter, each against a baseline measured in the same run on the same data:
//  - compression and decompression against zlib's own compress2 and uncompress;
//  - password encryption of the file against CryptEncrypt of the same buffer with a password key,
//    and against copying the file.
// Every figure is the best of several rounds; the ratios are what to compare between machines.
#include <windows.h>
#include <wincrypt.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BenchData.h"
#include "crypto/cCryptoAPIandCompression.h"

namespace dav::bench {
namespace {

constexpr int kRounds = 5;

// Best time of `action` over the rounds; `prepare` runs untimed before each round.
double Seconds(const std::function<void()>& action, const std::function<void()>& prepare = [] {}) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    prepare();
    QueryPerformanceCounter(&start);
    action();
    QueryPerformanceCounter(&end);
    best = std::min(best, static_cast<double>(end.QuadPart - start.QuadPart) /
                              static_cast<double>(frequency.QuadPart));
  }
  return best;
}

void Report(const char* name, double seconds, double baselineSeconds) {
  const double megabytes = static_cast<double>(kFileSize) / (1024.0 * 1024.0);
  std::printf("%-44s %9.1f ms %9.1f MB/s   ratio to baseline %.3f\n", name, seconds * 1000.0,
              megabytes / seconds, seconds / baselineSeconds);
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// CryptEncrypt of the buffer with an RC4 key derived from a password: the provider's own work.
void RawPasswordEncrypt(std::vector<std::uint8_t>& data) {
  HCRYPTPROV provider = 0;
  CryptAcquireContextW(&provider, nullptr, L"Microsoft Base Cryptographic Provider v1.0",
                       PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
  HCRYPTHASH hash = 0;
  CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash);
  const BYTE password[] = {'p', 'w'};
  CryptHashData(hash, password, sizeof password, 0);
  HCRYPTKEY key = 0;
  CryptDeriveKey(provider, CALG_RC4, hash, CRYPT_EXPORTABLE, &key);
  DWORD length = static_cast<DWORD>(data.size());
  CryptEncrypt(key, 0, TRUE, 0, data.data(), &length, length);
  CryptDestroyKey(key);
  CryptDestroyHash(hash);
  CryptReleaseContext(provider, 0);
}

void DeleteKeyContainer() {
  HCRYPTPROV provider = 0;
  CryptAcquireContextW(&provider, L"ZlpbmsCOJHnnczuu", L"Microsoft Base Cryptographic Provider v1.0",
                       PROV_RSA_FULL, CRYPT_DELETEKEYSET);
}

int Run() {
  const auto folder = std::filesystem::temp_directory_path();
  const std::wstring plain = (folder / L"dav-bench-plain.txt").wstring();
  const std::wstring packed = (folder / L"dav-bench-packed.z").wstring();
  const std::wstring secret = (folder / L"dav-bench-secret.bin").wstring();
  const std::wstring back = (folder / L"dav-bench-back.txt").wstring();
  const std::wstring copy = (folder / L"dav-bench-copy.txt").wstring();

  const auto source = SixteenMegabytesOfText();
  WriteFile(plain, source);
  cCryptoAPIandCompression crypto;

  std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(source.size())));
  uLongf compressedLength = 0;
  const double zlibCompress = Seconds([&] {
    compressedLength = static_cast<uLongf>(compressed.size());
    compress2(compressed.data(), &compressedLength, source.data(),
              static_cast<uLong>(source.size()), Z_DEFAULT_COMPRESSION);
  });
  compressed.resize(compressedLength);
  std::printf("16 MB text-like file, compressed to %lu bytes at zlib's default level\n\n",
              static_cast<unsigned long>(compressedLength));
  Report("zlib compress2 (baseline)", zlibCompress, zlibCompress);
  std::vector<std::uint8_t> data;
  Report("CompressByteArray",
         Seconds([&] { crypto.CompressByteArray(data, Z_DEFAULT_COMPRESSION); },
                 [&] { data = source; }),
         zlibCompress);
  Report("CompressFile", Seconds([&] { crypto.CompressFile(plain, packed, Z_DEFAULT_COMPRESSION); }),
         zlibCompress);

  std::vector<std::uint8_t> inflated(source.size() + 1024);
  const double zlibUncompress = Seconds([&] {
    uLongf length = static_cast<uLongf>(inflated.size());
    uncompress(inflated.data(), &length, compressed.data(), static_cast<uLong>(compressed.size()));
  });
  std::printf("\n");
  Report("zlib uncompress (baseline)", zlibUncompress, zlibUncompress);
  Report("DecompressByteArray",
         Seconds([&] { crypto.DecompressByteArray(data, static_cast<std::int32_t>(kFileSize)); },
                 [&] { data = compressed; }),
         zlibUncompress);
  Report("DecompressFile", Seconds([&] { crypto.DecompressFile(packed, back); }), zlibUncompress);

  DeleteKeyContainer();
  crypto.SessionStart();
  const double rawEncrypt = Seconds([&] { RawPasswordEncrypt(data); }, [&] { data = source; });
  const double fileCopy = Seconds([&] { CopyFileW(plain.c_str(), copy.c_str(), FALSE); });
  std::printf("\n");
  Report("CryptEncrypt RC4 of the buffer (baseline)", rawEncrypt, rawEncrypt);
  Report("copying the file (second baseline)", fileCopy, rawEncrypt);
  const double encryptFile = Seconds([&] { crypto.EncryptFile(plain, secret, L"pw"); });
  Report("EncryptFile", encryptFile, rawEncrypt);
  std::printf("%-44s ratio to file copy %.3f\n", "", encryptFile / fileCopy);
  const double decryptFile = Seconds([&] { crypto.DecryptFile(secret, back, L"pw"); });
  Report("DecryptFile", decryptFile, rawEncrypt);
  std::printf("%-44s ratio to file copy %.3f\n", "", decryptFile / fileCopy);
  Report("EncryptByteArray",
         Seconds([&] { crypto.EncryptByteArray(data, L"pw"); }, [&] { data = source; }),
         rawEncrypt);
  crypto.SessionEnd();
  DeleteKeyContainer();

  for (const auto& path : {plain, packed, secret, back, copy}) DeleteFileW(path.c_str());
  return 0;
}

}  // namespace
}  // namespace dav::bench

int wmain() { return dav::bench::Run(); }
