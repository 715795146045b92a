#pragma once
// The file a loaded module came from.
#include <windows.h>

#include <string>

namespace dav {

// The full path of `module`'s file (nullptr: the program's own), however long; empty when the
// system cannot give it.
std::wstring ModuleFileName(HMODULE module);

// The module whose code or data holds `address`: a DLL's own, given an address inside it.
HMODULE ModuleAt(const void* address);

}  // namespace dav
