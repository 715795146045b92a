#pragma once
// The browser helper's registry layout, shared by the helper's own registration (brwhook.dll,
// brwhook32.dll) and by the program, which registers the 32-bit helper's class itself ("Fix
// Registration"): the class with its in-process server (the DLL's full path, apartment threading)
// and its ProgID below Software\Classes of the machine or of the user, one class per registry view
// (the 64-bit view for brwhook.dll, the 32-bit view for brwhook32.dll), and its entry in Internet
// Explorer's helper list of each view, which carries NoExplorer = 1 so that Windows Explorer does
// not load the helper. Which of these keys a removal may take is decided here too.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dav {

inline constexpr wchar_t kHelperClsid[] = L"{0E29C8D6-A299-409E-BC29-4A53CF631E1F}";
inline constexpr wchar_t kHelperProgId[] = L"BrowserHookLib.BrowserHook";
// Internet Explorer's helper list, below HKEY_LOCAL_MACHINE (one in each registry view).
inline constexpr wchar_t kHelperListSubkey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
// The REG_DWORD value of a helper's list entry that keeps Windows Explorer from loading it.
inline constexpr wchar_t kNoExplorerValue[] = L"NoExplorer";
// The helper's files beside the program: for 64-bit browser processes and for 32-bit ones.
inline constexpr wchar_t kHelperFile64[] = L"brwhook.dll";
inline constexpr wchar_t kHelperFile32[] = L"brwhook32.dll";

struct HelperClassEntry {
  std::wstring key;    // below Software\Classes
  std::wstring name;   // empty: the key's default value
  std::wstring value;
};

// Every value the registration writes below Software\Classes, in the order written.
std::vector<HelperClassEntry> HelperClassEntries(std::wstring_view dllPath);
// "CLSID\{...}" and its "InprocServer32", below Software\Classes.
std::wstring HelperClassKey();
std::wstring HelperServerKey();
// The keys that belong to the helper alone (removed whole): its class key and its ProgID. The
// class key lies in each registry view; on Windows the ProgID is one key that both views share.
std::vector<std::wstring> HelperOwnKeys();

// Whether a registered server path names `file`: the same path, letter case ignored, as Windows
// compares file names.
bool NamesFile(std::wstring_view registeredServer, std::wstring_view file);

// What removing one DLL's registration from one registry view may take, from the servers that
// view's classes name (nothing: no such class). A class goes only where it names this DLL: another
// installation's registration stays. The list entry names only the class id, which every
// installation shares: it goes unless the machine's class names another installation's file,
// which every user of the machine relies on.
struct HelperRemoval {
  bool machineClass = false;
  bool userClass = false;
  bool listEntry = false;
};
HelperRemoval WhatToRemove(const std::optional<std::wstring>& machineServer,
                           const std::optional<std::wstring>& userServer, std::wstring_view ownFile);

}  // namespace dav
