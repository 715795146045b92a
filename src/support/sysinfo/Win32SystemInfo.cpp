#include "support/sysinfo/Win32SystemInfo.h"

#include <windows.h>
#include <shlwapi.h>

#include "support/sysinfo/ShortPath.h"

namespace dav {

namespace {
OsVersionRecord ReadVersionRecord() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&info);  // a failed call leaves every field at 0
#pragma GCC diagnostic pop
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId,
          std::wstring(info.szCSDVersion, std::size(info.szCSDVersion))};
}

std::wstring ReadSystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (GetSystemDirectoryW(folder, MAX_PATH) == 0) return {};
  return std::wstring(folder, std::size(folder));  // cut at its NUL by cSystemInfo
}
}  // namespace

BrowserVersion ReadShlwapiVersion() {
  BrowserVersion version;
  HMODULE shlwapi = LoadLibraryW(L"shlwapi.dll");
  if (!shlwapi) return version;
  const auto dllGetVersion =
      reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(shlwapi, "DllGetVersion")));
  if (dllGetVersion) {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (SUCCEEDED(dllGetVersion(&info))) version = {info.dwMajorVersion, info.dwMinorVersion};
  }
  FreeLibrary(shlwapi);
  return version;
}

cSystemInfo MakeWin32SystemInfo() {
  return cSystemInfo(ReadVersionRecord(), ReadSystemFolder(), &ReadShlwapiVersion);
}

std::wstring ProgramFolder() {
  std::wstring path = ExecutablePath();
  const auto separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  path.resize(separator);
  if (path.size() == 2 && path[1] == L':') path += L'\\';
  return path;
}

}  // namespace dav
