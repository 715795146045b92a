#pragma once
#include <string>

namespace dav {

// The short (8.3) form of a path, or the path unchanged when the file system gives none (the
// folder does not exist, or the volume keeps no short names).
std::wstring GetShortPath(const std::wstring& sPath);

// The full path of the running executable (empty when the system cannot give it).
std::wstring ExecutablePath();

// The folder that holds the running executable, without a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace dav
