#include "platform/win32/Win32MachineWidePlace.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "platform/MachineWidePlace.h"

namespace dav {

namespace {

std::wstring LongForm(const std::wstring& path) {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return path;
  buffer.resize(length);
  return buffer;
}

}  // namespace

bool LiesInsideProgramFiles(const std::wstring& path) {
  std::vector<std::wstring> folders;
  for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFilesX64, FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
    PWSTR folder = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &folder)) && folder && *folder) {
      folders.push_back(LongForm(folder));
    }
    CoTaskMemFree(folder);
  }
  return LiesInsideAnyOf(LongForm(path), folders);
}

}  // namespace dav
