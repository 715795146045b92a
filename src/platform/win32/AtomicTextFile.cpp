#include "platform/win32/AtomicTextFile.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/win32/AnsiText.h"

namespace dav {

namespace {

[[noreturn]] void Fail(const char* step) {
  throw std::runtime_error(std::string(step) + " (Windows error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

void ReplaceAnsiTextFile(const std::wstring& path, std::wstring_view text) {
  const std::wstring temporary = path + L".tmp";
  const std::string bytes = WideToAnsi(text);
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("Path/File access error");
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) != FALSE && written > 0;
    done += written;
  }
  ok = FlushFileBuffers(file) != FALSE && ok;
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(temporary.c_str());
    Fail("Device I/O error");
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    DeleteFileW(temporary.c_str());
    SetLastError(code);
    Fail("Permission denied");
  }
}

}  // namespace dav
