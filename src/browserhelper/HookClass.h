#pragma once
// The helper's COM class under the names this DLL uses: its class id, its ProgID and Internet
// Explorer's helper list. The layout itself (the class entries, the list entry's NoExplorer) is
// shared with the program in support/registry/HelperClassKeys.h.
#include "support/registry/HelperClassKeys.h"

namespace dav::hook {

inline constexpr const wchar_t* kHookClsid = kHelperClsid;
inline constexpr const wchar_t* kHookProgId = kHelperProgId;
// Internet Explorer's helper list, below HKEY_LOCAL_MACHINE.
inline constexpr const wchar_t* kHelperListKey = kHelperListSubkey;

}  // namespace dav::hook
