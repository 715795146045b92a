#include "support/registry/RegistryPath.h"

#include <array>
#include <utility>

#include "platform/Text.h"

namespace dav {

std::uint32_t RootKeyValueOfPath(std::wstring_view fullPath) {
  static constexpr std::array<std::pair<std::wstring_view, std::uint32_t>, 7> kRoots{{
      {L"HKEY_CLASSES_ROOT", kHkeyClassesRoot},
      {L"HKEY_CURRENT_USER", kHkeyCurrentUser},
      {L"HKEY_LOCAL_MACHINE", kHkeyLocalMachine},
      {L"HKEY_USERS", kHkeyUsers},
      {L"HKEY_PERFORMANCE_DATA", kHkeyPerformanceData},
      {L"HKEY_CURRENT_CONFIG", kHkeyCurrentConfig},
      {L"HKEY_DYN_DATA", kHkeyDynData},
  }};
  const std::wstring_view rootName = fullPath.substr(0, fullPath.find(L'\\'));
  for (const auto& [name, value] : kRoots) {
    if (EqualsNoCase(rootName, name)) return value;
  }
  return 0;
}

std::wstring SubkeyPathOfPath(std::wstring_view fullPath) {
  const auto slash = fullPath.find(L'\\');
  if (slash == std::wstring_view::npos) return {};
  return std::wstring(fullPath.substr(slash + 1));
}

std::wstring TextAfterFirstBackslash(std::wstring_view text) {
  const auto slash = text.find(L'\\');
  if (slash == std::wstring_view::npos) return std::wstring(text);
  return std::wstring(text.substr(slash + 1));
}

std::optional<PathAtLastBackslash> SplitAtLastBackslash(std::wstring_view text) {
  const auto slash = text.rfind(L'\\');
  if (slash == std::wstring_view::npos) return std::nullopt;
  return PathAtLastBackslash{std::wstring(text.substr(0, slash)), std::wstring(text.substr(slash + 1))};
}

}  // namespace dav
