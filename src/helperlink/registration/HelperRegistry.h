#pragma once
// The browser helper object's registration with Internet Explorer: its class id found from its
// ProgID, its entries in Internet Explorer's lists of helpers (one list per registry view: the
// 64-bit one for 64-bit tab processes, the 32-bit one for 32-bit tabs) added and removed, the lists
// read back with every helper's class name and server file, and the program's own helper's state
// in each view for the diagnostics report.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helperlink/registration/RegistryKeys.h"
#include "support/registry/HelperClassKeys.h"

namespace dav {

// The list of helpers that Internet Explorer loads into every browser window (in each view).
inline constexpr std::wstring_view kHelperListKey =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
inline constexpr std::wstring_view kClassesRootKey = L"HKEY_CLASSES_ROOT";
inline constexpr std::wstring_view kMachineClassesKey = L"HKEY_LOCAL_MACHINE\\Software\\Classes";
inline constexpr std::wstring_view kUserClassesKey = L"HKEY_CURRENT_USER\\Software\\Classes";
// The program's own helper for 64-bit browser processes ("Fix Registration" runs regsvr32 on it).
inline constexpr std::wstring_view kHelperFileName = kHelperFile64;

// A helper's entry in the helper list of one view.
struct ListedHelper {
  std::wstring classId;
  RegistryView view = RegistryView::Bits64;
  bool operator==(const ListedHelper&) const = default;
};
// How the diagnostics dialog names an entry: the class id, and " (32-bit)" after it for the 32-bit
// list.
std::wstring ListedHelperText(const ListedHelper& helper);
// The entry that a text of ListedHelperText names; nothing for an empty text.
std::optional<ListedHelper> ParseListedHelper(std::wstring_view text);

// The program's own helper in one view, as the diagnostics report it.
struct HelperViewState {
  RegistryView view = RegistryView::Bits64;
  std::wstring ownFile;                       // this installation's DLL for the view
  std::optional<std::wstring> machineServer;  // the file that the machine's class names
  std::optional<std::wstring> userServer;     // the file that the user's class names
  bool listed = false;                        // the view's helper list names the class
  bool listWritable = false;                  // this user may change that list
};

// The keys used (the real ones unless a test brings its own) and the program's folder.
struct HelperPlaces {
  std::wstring helperList{kHelperListKey};
  std::wstring classesRoot{kClassesRootKey};
  std::wstring machineClasses{kMachineClassesKey};
  std::wstring userClasses{kUserClassesKey};
  std::wstring programFolder;  // where brwhook.dll and brwhook32.dll lie, without a trailing backslash
};

class HelperRegistry {
 public:
  explicit HelperRegistry(RegistryKeys& keys, HelperPlaces places = {});

  // The default value of <classes>\<ProgID>\Clsid; empty when the key or value is missing.
  std::wstring GetClassIdFromProgID(std::wstring_view sProgID) const;
  // Opens the helper's entry <list>\<class id> of `view`, creating it when bCreate; true when it
  // was open.
  bool CreateHelperKey(std::wstring_view sClassId, bool bCreate, RegistryView view = RegistryView::Bits64);
  // The switch behind "Block IE 5 and higher": adds the program's own helper's entry, with
  // NoExplorer = 1, to the lists of both views, or removes it from both; an entry stays where the
  // machine's class of that view names another installation's file (every user relies on it).
  // Nothing happens while its ProgID is not registered; failures (no write access) stay quiet.
  void SetHelperEnabled(bool bEnable);

  // The class ids in the helper list of `view`, in enumeration order; none when the list is empty
  // or cannot be read.
  std::vector<std::wstring> GetBHOs(RegistryView view = RegistryView::Bits64) const;
  // Every entry of both lists: the 64-bit list's first.
  std::vector<ListedHelper> ListedHelpers() const;
  // The default value of <classes>\CLSID\<class id> in `view`.
  std::wstring getBHOClassName(std::wstring_view clsID, RegistryView view = RegistryView::Bits64) const;
  // The server file of a class id in `view`: "LocalServer32", else "InprocServer32" (a helper is
  // normally an in-process server, which has no LocalServer32); empty when neither is recorded.
  std::wstring GetHelperLocation(std::wstring_view sClassId, RegistryView view = RegistryView::Bits64) const;
  // Removes a helper's entry from the list of `view`; true when it is gone.
  bool DeleteHelperKey(std::wstring_view sClassId, RegistryView view = RegistryView::Bits64);

  // True when the current user may change the helper list of `view` (administrator rights on
  // Windows).
  bool CanChangeHelperList(RegistryView view = RegistryView::Bits64) const;
  const std::wstring& HelperListKey() const { return places_.helperList; }

  // The program's own helper DLL for `view`: brwhook.dll or brwhook32.dll in the program's folder.
  std::wstring OwnHelperFile(RegistryView view) const;
  // Registers the helper's class for the DLL `dllPath` in `view` as the helper's own registration
  // would; true when written.
  bool RegisterHelperClass(const std::wstring& dllPath, RegistryView view);
  // The own helper's class (the ProgID's class id, else the helper's known one) and list entry in
  // `view`.
  HelperViewState OwnHelperState(RegistryView view) const;

  const RegistryKeys& Keys() const { return keys_; }

 private:
  std::wstring ClassKey(std::wstring_view clsID) const;
  std::wstring EntryKey(std::wstring_view clsID) const;
  std::optional<std::wstring> Server(const std::wstring& classes, std::wstring_view clsID, RegistryView view) const;
  bool EntryMayGo(std::wstring_view clsID, RegistryView view) const;

  RegistryKeys& keys_;
  HelperPlaces places_;
};

}  // namespace dav
