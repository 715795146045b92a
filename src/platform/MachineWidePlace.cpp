#include "platform/MachineWidePlace.h"

#include "platform/Text.h"

namespace dav {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasRelativeParts(std::wstring_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring_view part = path.substr(start, end - start);
    if (part == L"." || part == L"..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool LiesInsideAnyOf(std::wstring_view path, const std::vector<std::wstring>& folders) {
  if (path.empty() || HasRelativeParts(path)) return false;
  for (std::wstring_view folder : folders) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
    if (folder.empty() || HasRelativeParts(folder)) continue;
    if (path.size() <= folder.size() + 1 || !IsSeparator(path[folder.size()])) continue;
    if (EqualsNoCase(path.substr(0, folder.size()), folder)) return true;
  }
  return false;
}

std::vector<std::wstring> ProgramFilesFolders(const ProgramFilesAnswers& answers) {
  std::vector<std::wstring> folders;
  for (const auto* answer :
       {&answers.programFilesX64, &answers.registered64Bit, &answers.programFiles, &answers.programFilesX86}) {
    if (!*answer || (*answer)->empty()) continue;
    bool known = false;
    for (const auto& folder : folders) known = known || EqualsNoCase(folder, **answer);
    if (!known) folders.push_back(**answer);
  }
  return folders;
}

}  // namespace dav
