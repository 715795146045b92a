#include "support/sysinfo/ShortPath.h"

#include <windows.h>

#include "platform/win32/ModuleFileName.h"

namespace dav {

std::wstring GetShortPath(const std::wstring& sPath) {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length = GetShortPathNameW(sPath.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length > buffer.size()) {  // longer than MAX_PATH: ask again with the room it needs
    buffer.assign(length, L'\0');
    length = GetShortPathNameW(sPath.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  if (length == 0 || length > buffer.size()) return sPath;
  buffer.resize(length);
  return buffer;
}

std::wstring ExecutablePath() { return ModuleFileName(nullptr); }

std::wstring ExecutableFolder() {
  const std::wstring path = ExecutablePath();
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace dav
