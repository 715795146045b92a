#pragma once
// The helper's COM class and what its registration writes: the class with its in-process server
// (the DLL's full path, apartment threading) and its ProgID, below Software\Classes of the
// machine or of the user, and its entry in Internet Explorer's helper list.
#include <string>
#include <string_view>
#include <vector>

namespace dav::hook {

inline constexpr wchar_t kHookClsid[] = L"{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";
inline constexpr wchar_t kHookProgId[] = L"BrowserHookLib.BrowserHook";
// Internet Explorer's helper list, below HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kHelperListKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";

struct ClassEntry {
  std::wstring key;    // below Software\Classes
  std::wstring name;   // empty: the key's default value
  std::wstring value;
};

// Every value the registration writes below Software\Classes, in the order written.
std::vector<ClassEntry> HookClassEntries(std::wstring_view dllPath);

// The keys that belong to the helper alone (removed whole): its class key and its ProgID.
std::vector<std::wstring> HookOwnKeys();

}  // namespace dav::hook
