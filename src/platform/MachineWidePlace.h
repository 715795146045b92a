#pragma once
// Where the program may register its COM server, and the browser helper its class, for every user
// of the machine: only from a folder that only administrators can change. Otherwise any process of
// the user who put the file there could replace what COM then starts or loads for every other
// user. The rule is the location: inside one of the system's Program Files folders, which only
// administrators (and the system) may write and whose subfolders inherit that, while a per-user
// setup cannot write there at all.
#include <optional>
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

// What the system answers about its Program Files folders, as the asking process sees them
// (nothing: the question failed). A 32-bit process on 64-bit Windows gets the 32-bit folder for
// FOLDERID_ProgramFiles and nothing for FOLDERID_ProgramFilesX64, which is not supported for
// 32-bit processes; the 64-bit folder reaches it only through the registry's 64-bit view: the value
// ProgramW6432Dir (else ProgramFilesDir) of the key
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion, machine-wide values that only
// administrators can change. The environment variable ProgramW6432 is not asked: a user's own
// processes can set it (in HKEY_CURRENT_USER\Environment) for a process that then runs elevated.
struct ProgramFilesAnswers {
  std::optional<std::wstring> programFiles;     // FOLDERID_ProgramFiles
  std::optional<std::wstring> programFilesX86;  // FOLDERID_ProgramFilesX86
  std::optional<std::wstring> programFilesX64;  // FOLDERID_ProgramFilesX64
  std::optional<std::wstring> registered64Bit;  // the registry values, 64-bit view
};

// The Program Files folders named by the answers (empty answers left out), each once.
std::vector<std::wstring> ProgramFilesFolders(const ProgramFilesAnswers& answers);

}  // namespace dav
