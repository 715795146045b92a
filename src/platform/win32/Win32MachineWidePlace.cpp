#include "platform/win32/Win32MachineWidePlace.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace dav {

namespace {

std::wstring LongForm(const std::wstring& path) {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return path;
  buffer.resize(length);
  return buffer;
}

std::optional<std::wstring> KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR folder = nullptr;
  std::optional<std::wstring> path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &folder)) && folder && *folder) path = folder;
  CoTaskMemFree(folder);
  return path;
}

// The 64-bit Program Files folder as the registry's 64-bit view records it: ProgramW6432Dir (every
// 64-bit Windows since 7), else ProgramFilesDir, of the key
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion.
std::optional<std::wstring> Registered64BitFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                    KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> folder;
  for (const wchar_t* name : {L"ProgramW6432Dir", L"ProgramFilesDir"}) {
    wchar_t text[MAX_PATH + 1] = {};
    DWORD bytes = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &bytes) == ERROR_SUCCESS && text[0] != L'\0') {
      folder = text;
      break;
    }
  }
  RegCloseKey(key);
  return folder;
}

}  // namespace

ProgramFilesAnswers AskForProgramFiles() {
  ProgramFilesAnswers answers;
  answers.programFiles = KnownFolder(FOLDERID_ProgramFiles);
  answers.programFilesX86 = KnownFolder(FOLDERID_ProgramFilesX86);
  answers.programFilesX64 = KnownFolder(FOLDERID_ProgramFilesX64);
  answers.registered64Bit = Registered64BitFolder();
  return answers;
}

bool LiesInsideProgramFiles(const std::wstring& path, const ProgramFilesAnswers& answers) {
  std::vector<std::wstring> folders;
  for (const auto& folder : ProgramFilesFolders(answers)) folders.push_back(LongForm(folder));
  return LiesInsideAnyOf(LongForm(path), folders);
}

bool LiesInsideProgramFiles(const std::wstring& path) { return LiesInsideProgramFiles(path, AskForProgramFiles()); }

}  // namespace dav
