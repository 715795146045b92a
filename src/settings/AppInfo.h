#pragma once
// The program's title and version, as the rest of the program shows and records them.
#include <string_view>

namespace dav::app {

inline constexpr std::wstring_view kTitle = L"Tarnbeck Dav Od Aveduze";
inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 9;
// major "." minor "." revision, as the "Version" setting and the diagnostics text show it.
inline constexpr std::wstring_view kVersionText = L"3.0.9";

}  // namespace dav::app
