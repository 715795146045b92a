#include "platform/win32/Win32Platform.h"

#include <shellapi.h>

#include <string>

namespace dav {

bool Win32Shell::Open(std::wstring_view target) {
  const std::wstring file(target);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

bool Win32Shell::Start(std::wstring_view programPath, std::wstring_view arguments) {
  std::wstring commandLine = L"\"" + std::wstring(programPath) + L"\"";
  if (!arguments.empty()) commandLine += L" " + std::wstring(arguments);
  const std::wstring program(programPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool Win32Shell::FileExists(std::wstring_view path) const {
  const std::wstring file(path);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace dav
