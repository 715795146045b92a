#include "helperlink/protected/Win32ListFileStorage.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/win32/AnsiText.h"

namespace dav {

namespace {

[[noreturn]] void ThrowLastError() {
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      throw FileAccessError(kErrFileNotFound, L"File not found", code);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      throw FileAccessError(kErrPathNotFound, L"Path not found", code);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      throw FileAccessError(kErrPermissionDenied, L"Permission denied", code);
    default:
      throw FileAccessError(kErrPathFileAccess, L"Path/File access error", code);
  }
}

class FileHandle {
 public:
  FileHandle(std::wstring_view path, DWORD access, DWORD disposition) {
    const std::wstring name(path);
    handle_ = CreateFileW(name.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) ThrowLastError();
  }
  ~FileHandle() { CloseHandle(handle_); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::wstring Win32ListFileStorage::ReadOrCreate(std::wstring_view path) {
  const FileHandle file(path, GENERIC_READ, OPEN_ALWAYS);
  std::string bytes;
  char buffer[4096];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) ThrowLastError();
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  return AnsiToWide(bytes);
}

void Win32ListFileStorage::Replace(std::wstring_view path, std::wstring_view text) {
  const FileHandle file(path, GENERIC_WRITE, CREATE_ALWAYS);
  const std::string bytes = WideToAnsi(text);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) ThrowLastError();
    done += written;
  }
}

}  // namespace dav
