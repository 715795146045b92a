#pragma once
// Where the program may register its COM server, and the browser helper its class, for every user
// of the machine: only from a folder that only administrators can change. Otherwise any process of
// the user who put the file there could replace what COM then starts or loads for every other
// user. The rule is the location: inside one of the system's Program Files folders, which only
// administrators (and the system) may write and whose subfolders inherit that, while a per-user
// setup cannot write there at all.
#include <string>
#include <string_view>
#include <vector>

namespace dav {

// The box shown when /RegServer is refused (the per-user registration is written instead).
inline constexpr std::wstring_view kMachineRegistrationRefused =
    L"Dav Od Aveduze registers itself for every user of this computer only from a folder that only "
    L"administrators can change, such as Program Files.\r\n\r\nIt has been registered for you alone.";

// True when `path` (a full path) lies below one of `folders`, compared without regard to case at
// a folder boundary. A path with "." or ".." parts counts as outside.
bool LiesInsideAnyOf(std::wstring_view path, const std::vector<std::wstring>& folders);

}  // namespace dav
