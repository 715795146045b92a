#pragma once
// The helper's COM class under the names this DLL uses: its class id, its ProgID, Internet
// Explorer's helper list and what its registration writes below Software\Classes. The layout itself
// (the class entries, the list entry's NoExplorer) is shared with the program in
// support/registry/HelperClassKeys.h.
#include <string_view>
#include <vector>

#include "support/registry/HelperClassKeys.h"

namespace dav::hook {

inline constexpr const wchar_t* kHookClsid = kHelperClsid;
inline constexpr const wchar_t* kHookProgId = kHelperProgId;
// Internet Explorer's helper list, below HKEY_LOCAL_MACHINE.
inline constexpr const wchar_t* kHelperListKey = kHelperListSubkey;

using ClassEntry = HelperClassEntry;
// Every value the registration writes below Software\Classes, in the order written.
inline std::vector<ClassEntry> HookClassEntries(std::wstring_view dllPath) { return HelperClassEntries(dllPath); }

}  // namespace dav::hook
