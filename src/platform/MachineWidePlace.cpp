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

}  // namespace dav
