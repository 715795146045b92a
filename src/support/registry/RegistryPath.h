#pragma once
// Full key paths such as "HKEY_CURRENT_USER\Software\Microsoft": a root name, then optionally "\"
// and a subkey path. Only the backslash separates; root names have no abbreviations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dav {

// The registry's values of the predefined root keys.
inline constexpr std::uint32_t kHkeyClassesRoot = 0x80000000;
inline constexpr std::uint32_t kHkeyCurrentUser = 0x80000001;
inline constexpr std::uint32_t kHkeyLocalMachine = 0x80000002;
inline constexpr std::uint32_t kHkeyUsers = 0x80000003;
inline constexpr std::uint32_t kHkeyPerformanceData = 0x80000004;
inline constexpr std::uint32_t kHkeyCurrentConfig = 0x80000005;
inline constexpr std::uint32_t kHkeyDynData = 0x80000006;

// The root handle value named by a full path's root (the text before the first "\", the whole
// text when there is none), letter case ignored; 0 for a name that is not a root.
std::uint32_t RootKeyValueOfPath(std::wstring_view fullPath);

// The subkey path to open: everything after the first "\" (a trailing "\" kept), empty when the
// path is only a root name.
std::wstring SubkeyPathOfPath(std::wstring_view fullPath);

// Everything after the first "\", the whole text when there is none.
std::wstring TextAfterFirstBackslash(std::wstring_view text);

// A path cut at its last "\": the text before it and the text after it.
struct PathAtLastBackslash {
  std::wstring before;
  std::wstring after;
};
// Nothing when the text holds no "\".
std::optional<PathAtLastBackslash> SplitAtLastBackslash(std::wstring_view text);

}  // namespace dav
