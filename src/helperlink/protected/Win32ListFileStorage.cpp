#include "helperlink/protected/Win32ListFileStorage.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileSwap.h"
#include "platform/win32/AnsiText.h"

namespace dav {

namespace {

[[noreturn]] void ThrowError(DWORD code) {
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

[[noreturn]] void ThrowLastError() { ThrowError(GetLastError()); }

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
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
  const std::string_view text = bytes;
  if (text.starts_with(kUtf8ByteOrderMark)) return Utf8ToWide(text.substr(kUtf8ByteOrderMark.size()));
  return AnsiToWide(text);
}

void Win32ListFileStorage::Replace(std::wstring_view path, std::wstring_view text) {
  const DWORD error = ReplaceFileContents(std::filesystem::path(path), WideToAnsi(text));
  if (error != 0) ThrowError(error);
}

bool Win32ListFileStorage::CanHold(std::wstring_view text) const { return AnsiCanHold(text); }

}  // namespace dav
