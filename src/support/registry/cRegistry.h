#pragma once
// The program's registry wrapper. A caller names one key by its full path text
// ("HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run"), opens it, reads, writes,
// deletes and lists values and subkeys of that key, and closes it. At most one key is open per
// object; operations on the current key do nothing (False, or an empty value) while none is open.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Prompts.h"
#include "platform/errors/ErrorReporter.h"
#include "support/registry/Variant.h"

namespace dav {

class cRegistry {
 public:
  // The 16-bit truth values that the two open operations return.
  static constexpr std::int16_t kTrue = -1;
  static constexpr std::int16_t kFalse = 0;

  // The access every open asks for: standard read rights, query value, set value, create subkey
  // and enumerate subkeys.
  static constexpr REGSAM kOpenAccess = 0x2000F;

  // `prompts` shows the unknown-root message; `errors` receives the unsupported-type report.
  // `view` (KEY_WOW64_64KEY or KEY_WOW64_32KEY; 0: the process's own) is the registry view in which
  // every key of the object is opened, created and deleted.
  cRegistry(Prompts& prompts, ErrorReporter& errors, REGSAM view = 0);
  ~cRegistry();
  cRegistry(const cRegistry&) = delete;
  cRegistry& operator=(const cRegistry&) = delete;

  // Moves to the parent key and opens it. A key directly below its root moves to the root;
  // the root itself stays where it is.
  void OneBackOnKey();
  bool CloseRegistry();
  Variant SortArrayAscending(const Variant& valueList) const;
  // Names of the current key's direct subkeys in enumeration order; empty when none is open.
  Variant GetAllSubDirectories() const;
  bool CreateDirectory(std::wstring_view sNewDirName);
  // Deletes a subkey that has no subkeys of its own.
  bool DeleteDirectory(std::wstring_view sKeyName);
  // Names of the current key's values, up to the first with a name over 239 characters or data
  // over 240 bytes (texts counted in characters); empty when none is open.
  Variant GetAllValues() const;
  bool CreateValue(std::wstring_view sValueName, const Variant& vWriteThis,
                   std::uint32_t ldValueDataType, const Variant& multiSzAddtlStrings = Variant());
  std::uint32_t RegistryRootKey() const { return rootKey_; }
  const std::wstring& SubDirectory() const { return subDirectory_; }
  std::int16_t OpenRegistryString(std::wstring_view fullRegKey, bool createDirIfMissing = false);
  std::wstring sClarifyWildCardRegistryPath(std::wstring_view sPathToFind);
  std::int16_t OpenRegistry(std::uint32_t rtHKey, std::wstring_view sbDr);
  bool DeleteValue(std::wstring_view sValueName);
  Variant GetValue(std::wstring_view varName, bool returnBinStr = false) const;
  std::wstring GetSubDirFromString(std::wstring_view str) const;
  // Shows "Error HKEY Root Key not Equal to a known HKEY" and gives 0 for an unknown root name.
  std::uint32_t GetConstFromString(std::wstring_view str);
  bool IsNothing(const Variant& value) const;
  bool sDeleteAllValues(std::wstring_view fullKeyPath);
  // True when the key was deleted.
  bool sDeleteKey(std::wstring_view fullKeyPath);
  bool sDeleteValues(std::wstring_view fullKeyPath, std::wstring_view strValue);

 private:
  void CreateKeyPath(std::wstring_view fullPath);
  bool OpenNamedKey(std::wstring_view fullKeyPath);
  Variant ValueNames(bool withLegacyLimits) const;

  Prompts& prompts_;
  ErrorReporter& errors_;
  std::uint32_t rootKey_ = 0;
  std::wstring subDirectory_;
  HKEY key_ = nullptr;
  bool isOpen_ = false;
  REGSAM view_ = 0;
};

}  // namespace dav
