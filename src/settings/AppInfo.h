#pragma once
// The program's title and version, as the rest of the program shows and records them.
#include <string_view>

#include "settings/ProgramVersion.h"

namespace dav::app {

inline constexpr std::wstring_view kTitle = L"Tarnbeck Dav Od Aveduze";
inline constexpr int kVersionMajor = DAV_VERSION_MAJOR;
inline constexpr int kVersionMinor = DAV_VERSION_MINOR;
inline constexpr int kVersionRevision = DAV_VERSION_REVISION;
// major "." minor "." revision, as the "Version" setting and the diagnostics text show it.
inline constexpr std::wstring_view kVersionText = DAV_VERSION_TEXT;

}  // namespace dav::app
