/*
 * Appends one line per call, opening and closing the file each time so nothing stays locked
 * between writes.
 */
#include "support/errors/AnsiTextAppender.h"

#include <windows.h>

#include "platform/win32/AnsiText.h"

namespace dav {

bool AnsiTextAppender::AppendLine(const std::wstring& path, std::wstring_view line) {
  // OPEN_ALWAYS creates a missing file, FILE_APPEND_DATA sends each write to its end, and readers
  // may open the file meanwhile.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string bytes = WideToAnsi(line) + "\r\n";
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace dav
