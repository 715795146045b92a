#pragma once
// The system's side of the machine-wide rule (platform/MachineWidePlace.h): is a file inside one
// of this machine's Program Files folders?
#include <string>

namespace dav {

// True when `path` (a full path of an existing file, long or short form) lies inside one of the
// Program Files folders (64-bit, 32-bit and the process's own).
bool LiesInsideProgramFiles(const std::wstring& path);

}  // namespace dav
