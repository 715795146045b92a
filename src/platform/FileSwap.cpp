#include "platform/FileSwap.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace dav {

namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kLargestWrite = 1u << 20;

// "<name>.~<n>.tmp" beside the file; n differs between calls and between processes.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path, int attempt) {
  static std::atomic<unsigned> counter{0};
#ifdef _WIN32
  const unsigned process = GetCurrentProcessId();
#else
  const unsigned process = static_cast<unsigned>(getpid());
#endif
  const unsigned n = process * 7919u + counter.fetch_add(1) + static_cast<unsigned>(attempt);
  std::filesystem::path temp = path;
  temp += ".~" + std::to_string(n) + ".tmp";
  return temp;
}

#ifdef _WIN32

std::uint32_t WriteAll(HANDLE file, std::initializer_list<std::span<const std::uint8_t>> parts) {
  for (const auto part : parts) {
    std::size_t done = 0;
    while (done < part.size()) {
      const auto chunk = static_cast<DWORD>(std::min(part.size() - done, kLargestWrite));
      DWORD written = 0;
      if (!WriteFile(file, part.data() + done, chunk, &written, nullptr)) return GetLastError();
      if (written == 0) return ERROR_WRITE_FAULT;
      done += written;
    }
  }
  return FlushFileBuffers(file) ? 0 : GetLastError();
}

}  // namespace

std::uint32_t ReplaceFileContents(const std::filesystem::path& path,
                                  std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::filesystem::path temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = TemporaryBeside(path, attempt);
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == kNameAttempts) {
      return error;
    }
  }
  std::uint32_t error = WriteAll(file, parts);
  CloseHandle(file);
  if (error == 0 && !MoveFileExW(temp.c_str(), path.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != 0) DeleteFileW(temp.c_str());
  return error;
}

#else

std::uint32_t WriteAll(int file, std::initializer_list<std::span<const std::uint8_t>> parts) {
  for (const auto part : parts) {
    std::size_t done = 0;
    while (done < part.size()) {
      const ssize_t written = write(file, part.data() + done, std::min(part.size() - done, kLargestWrite));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return static_cast<std::uint32_t>(errno);
      if (written == 0) return EIO;
      done += static_cast<std::size_t>(written);
    }
  }
  return fsync(file) == 0 ? 0 : static_cast<std::uint32_t>(errno);
}

}  // namespace

std::uint32_t ReplaceFileContents(const std::filesystem::path& path,
                                  std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::filesystem::path temp;
  int file = -1;
  for (int attempt = 0; file < 0; ++attempt) {
    temp = TemporaryBeside(path, attempt);
    file = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) break;
    if (errno != EEXIST || attempt == kNameAttempts) return static_cast<std::uint32_t>(errno);
  }
  std::uint32_t error = WriteAll(file, parts);
  if (close(file) != 0 && error == 0) error = static_cast<std::uint32_t>(errno);
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) {
    error = static_cast<std::uint32_t>(errno);
  }
  if (error != 0) unlink(temp.c_str());
  return error;
}

#endif

}  // namespace dav
