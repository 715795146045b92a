#include "support/registry/cRegistry.h"

#include <vector>

#include "settings/AppInfo.h"
#include "support/registry/RegistryData.h"
#include "support/registry/RegistryPath.h"
#include "support/registry/ValueRules.h"

namespace dav {

namespace {

constexpr DWORD kSubkeyNameBuffer = 256;          // characters, closing NUL included
constexpr DWORD kLegacyValueNameBuffer = 240;     // characters, closing NUL included
constexpr DWORD kLegacyValueDataLimit = 240;      // bytes of the system's ANSI form
constexpr DWORD kLongestValueName = 16384;        // characters, closing NUL included

// A root handle value as the registry functions take it: predefined roots are sign-extended.
HKEY ToHkey(std::uint32_t value) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(value)));
}

bool IsTextType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Data size as the ANSI functions count it: a text's characters (the wide form has two bytes
// each), other data in bytes.
DWORD AnsiDataSize(DWORD type, DWORD wideSize) {
  return IsTextType(type) ? wideSize / sizeof(wchar_t) : wideSize;
}

}  // namespace

cRegistry::cRegistry(Prompts& prompts, ErrorReporter& errors, REGSAM view)
    : prompts_(prompts), errors_(errors), view_(view) {}

cRegistry::~cRegistry() {
  if (key_ != nullptr) RegCloseKey(key_);
}

void cRegistry::OneBackOnKey() {
  if (!isOpen_) return;
  const auto split = SplitAtLastBackslash(subDirectory_);
  const std::wstring parent = split ? split->before : std::wstring();
  OpenRegistry(rootKey_, parent);
}

bool cRegistry::CloseRegistry() {
  if (!isOpen_) return false;
  if (RegCloseKey(key_) != ERROR_SUCCESS) return false;
  key_ = nullptr;
  isOpen_ = false;
  return true;
}

Variant cRegistry::SortArrayAscending(const Variant& valueList) const {
  return SortedAscending(valueList);
}

Variant cRegistry::GetAllSubDirectories() const {
  if (!isOpen_) return Variant();
  std::vector<Variant> names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[kSubkeyNameBuffer] = {};
    if (RegEnumKeyW(key_, index, name, kSubkeyNameBuffer) != ERROR_SUCCESS) break;
    names.push_back(Variant::FromText(name));
  }
  return Variant::FromArray(std::move(names));
}

bool cRegistry::CreateDirectory(std::wstring_view sNewDirName) {
  if (!isOpen_) return false;
  const std::wstring name(sNewDirName);
  wchar_t emptyClass[] = L"";
  HKEY created = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(key_, name.c_str(), 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view_,
                      nullptr, &created, &disposition) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(created);
  return true;
}

bool cRegistry::DeleteDirectory(std::wstring_view sKeyName) {
  if (!isOpen_) return false;
  const std::wstring name(sKeyName);
  return RegDeleteKeyExW(key_, name.c_str(), view_, 0) == ERROR_SUCCESS;
}

Variant cRegistry::ValueNames(bool withLegacyLimits) const {
  if (!isOpen_) return Variant();
  const DWORD nameBuffer = withLegacyLimits ? kLegacyValueNameBuffer : kLongestValueName;
  std::vector<wchar_t> name(nameBuffer);
  std::vector<Variant> names;
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = nameBuffer;
    DWORD type = 0;
    DWORD dataSize = 0;
    if (RegEnumValueW(key_, index, name.data(), &nameLength, nullptr, &type, nullptr,
                      &dataSize) != ERROR_SUCCESS) {
      break;
    }
    if (withLegacyLimits && AnsiDataSize(type, dataSize) > kLegacyValueDataLimit) break;
    names.push_back(Variant::FromText(std::wstring(name.data(), nameLength)));
  }
  return Variant::FromArray(std::move(names));
}

Variant cRegistry::GetAllValues() const { return ValueNames(true); }

bool cRegistry::CreateValue(std::wstring_view sValueName, const Variant& vWriteThis,
                            std::uint32_t ldValueDataType, const Variant& multiSzAddtlStrings) {
  if (!isOpen_) return false;
  if (!IsWritableType(ldValueDataType)) {
    std::wstring report = L"Unable to process that Type of data.";
    errors_.StringError(report);
    return false;
  }
  const auto data = RegistryDataFromValue(ldValueDataType, vWriteThis, multiSzAddtlStrings);
  if (!data) return false;
  const std::wstring name(sValueName);
  return RegSetValueExW(key_, name.c_str(), 0, ldValueDataType, data->data(),
                        static_cast<DWORD>(data->size())) == ERROR_SUCCESS;
}

std::int16_t cRegistry::OpenRegistryString(std::wstring_view fullRegKey, bool createDirIfMissing) {
  if (createDirIfMissing) CreateKeyPath(fullRegKey);
  const auto root = GetConstFromString(fullRegKey);
  return OpenRegistry(root, SubkeyPathOfPath(fullRegKey));
}

// Creates every missing key of the path from the top down, working through a second object.
void cRegistry::CreateKeyPath(std::wstring_view fullPath) {
  const auto split = SplitAtLastBackslash(fullPath);
  if (!split) return;
  // With an unknown root nothing can be created; the caller's own open reports it once.
  if (RootKeyValueOfPath(fullPath) == 0) return;
  cRegistry worker(prompts_, errors_, view_);
  const bool present = worker.OpenRegistryString(fullPath) == kTrue;
  if (!present) {
    if (worker.OpenRegistryString(split->before)) {
      worker.CreateDirectory(split->after);
    } else if (fullPath.size() >= 8) {
      worker.CreateKeyPath(split->before);
      if (worker.OpenRegistryString(split->before)) worker.CreateDirectory(split->after);
    }
  }
  worker.CloseRegistry();
}

std::wstring cRegistry::sClarifyWildCardRegistryPath(std::wstring_view sPathToFind) {
  const auto star = sPathToFind.find(L'*');
  if (star == std::wstring_view::npos) return std::wstring(sPathToFind);
  if (!OpenRegistryString(sPathToFind.substr(0, star))) return {};
  const Variant names = GetAllSubDirectories();
  CloseRegistry();
  for (const auto& name : names.Elements()) {
    std::wstring candidate;
    for (const wchar_t c : sPathToFind) {
      if (c == L'*') {
        candidate += name.AsText();
      } else {
        candidate += c;
      }
    }
    if (OpenRegistryString(candidate)) {
      CloseRegistry();
      return candidate;
    }
  }
  return {};
}

std::int16_t cRegistry::OpenRegistry(std::uint32_t rtHKey, std::wstring_view sbDr) {
  if (isOpen_) {
    RegCloseKey(key_);
    key_ = nullptr;
    isOpen_ = false;
  }
  if (rtHKey == 0) return kFalse;
  rootKey_ = rtHKey;
  subDirectory_ = std::wstring(sbDr);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(ToHkey(rtHKey), subDirectory_.c_str(), 0, kOpenAccess | view_, &opened) !=
      ERROR_SUCCESS) {
    return kFalse;
  }
  key_ = opened;
  isOpen_ = true;
  return kTrue;
}

bool cRegistry::DeleteValue(std::wstring_view sValueName) {
  if (!isOpen_) return false;
  const std::wstring name(sValueName);
  return RegDeleteValueW(key_, name.c_str()) == ERROR_SUCCESS;
}

Variant cRegistry::GetValue(std::wstring_view varName, bool returnBinStr) const {
  if (!isOpen_) return Variant();
  const std::wstring name(varName);
  DWORD type = 0;
  DWORD size = 0;
  const LONG sizeQuery = RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size);
  if (sizeQuery != ERROR_SUCCESS) return ValueOfFailedQuery(sizeQuery);
  std::vector<std::uint8_t> data(size);
  const LONG read = RegQueryValueExW(key_, name.c_str(), nullptr, &type, data.data(), &size);
  if (read != ERROR_SUCCESS) return ValueOfFailedQuery(read);
  data.resize(size);
  return ValueFromRegistryData(type, data, returnBinStr);
}

std::wstring cRegistry::GetSubDirFromString(std::wstring_view str) const {
  return TextAfterFirstBackslash(str);
}

std::uint32_t cRegistry::GetConstFromString(std::wstring_view str) {
  const auto root = RootKeyValueOfPath(str);
  if (root == 0) prompts_.Tell(L"Error HKEY Root Key not Equal to a known HKEY", app::kTitle);
  return root;
}

bool cRegistry::IsNothing(const Variant& value) const { return IsNothingValue(value); }

bool cRegistry::OpenNamedKey(std::wstring_view fullKeyPath) {
  const auto root = GetConstFromString(fullKeyPath);
  return OpenRegistry(root, GetSubDirFromString(fullKeyPath)) == kTrue;
}

bool cRegistry::sDeleteAllValues(std::wstring_view fullKeyPath) {
  if (!OpenNamedKey(fullKeyPath)) return false;
  // Every value goes, also those the listing's size limits leave out and those whose names
  // count as nothing ("" for the default value, "0").
  const Variant names = ValueNames(false);
  for (const auto& name : names.Elements()) DeleteValue(name.AsText());
  CloseRegistry();
  return true;
}

bool cRegistry::sDeleteKey(std::wstring_view fullKeyPath) {
  const auto root = GetConstFromString(fullKeyPath);
  if (!OpenRegistry(root, L"")) return false;
  const bool deleted = DeleteDirectory(GetSubDirFromString(fullKeyPath));
  CloseRegistry();
  return deleted;
}

bool cRegistry::sDeleteValues(std::wstring_view fullKeyPath, std::wstring_view strValue) {
  if (!OpenNamedKey(fullKeyPath)) return false;
  DeleteValue(strValue);
  CloseRegistry();
  return true;
}

}  // namespace dav
