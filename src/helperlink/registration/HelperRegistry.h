#pragma once
// The browser helper object's registration with Internet Explorer: its class id found from its
// ProgID, its entry in Internet Explorer's list of helpers added and removed, and the list read
// back with every helper's class name and server file.
#include <string>
#include <string_view>
#include <vector>

#include "helperlink/registration/RegistryKeys.h"

namespace dav {

// The list of helpers that Internet Explorer loads into every browser window.
inline constexpr std::wstring_view kHelperListKey =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
inline constexpr std::wstring_view kClassesRootKey = L"HKEY_CLASSES_ROOT";
// The program's own helper.
inline constexpr std::wstring_view kHelperProgId = L"BrowserHookLib.BrowserHook";
inline constexpr std::wstring_view kHelperFileName = L"brwhook.dll";

class HelperRegistry {
 public:
  // `helperListKey` and `classesRoot` name the keys used (the real ones unless a test brings its
  // own).
  explicit HelperRegistry(RegistryKeys& keys, std::wstring helperListKey = std::wstring(kHelperListKey),
                          std::wstring classesRoot = std::wstring(kClassesRootKey));

  // The default value of <classes>\<ProgID>\Clsid; empty when the key or value is missing.
  std::wstring GetClassIdFromProgID(std::wstring_view sProgID) const;
  // Opens the helper's entry <list>\<class id>, creating it when bCreate; true when it was open.
  bool CreateHelperKey(std::wstring_view sClassId, bool bCreate);
  // The switch behind "Block IE 5 and higher": adds or removes the program's own helper's entry.
  // Nothing happens while its ProgID is not registered; failures (no write access) stay quiet.
  void SetHelperEnabled(bool bEnable);

  // The class ids of every registered helper, in enumeration order; none when the list is empty
  // or cannot be read.
  std::vector<std::wstring> GetBHOs() const;
  // The default value of <classes>\CLSID\<class id>.
  std::wstring getBHOClassName(std::wstring_view clsID) const;
  // The server file of a class id: "LocalServer32", else "InprocServer32" (a helper is normally an
  // in-process server, which has no LocalServer32); empty when neither is recorded.
  std::wstring GetHelperLocation(std::wstring_view sClassId) const;
  // Removes a helper's entry from the list; true when it is gone.
  bool DeleteHelperKey(std::wstring_view sClassId);

  // True when the current user may change the helper list (administrator rights on Windows).
  bool CanChangeHelperList() const;
  const std::wstring& HelperListKey() const { return helperListKey_; }

 private:
  std::wstring ClassKey(std::wstring_view clsID) const;

  RegistryKeys& keys_;
  std::wstring helperListKey_;
  std::wstring classesRoot_;
};

}  // namespace dav
