#include "helperlink/registration/HelperRegistry.h"

#include <utility>

namespace dav {

HelperRegistry::HelperRegistry(RegistryKeys& keys, std::wstring helperListKey, std::wstring classesRoot)
    : keys_(keys), helperListKey_(std::move(helperListKey)), classesRoot_(std::move(classesRoot)) {}

std::wstring HelperRegistry::GetClassIdFromProgID(std::wstring_view sProgID) const {
  if (sProgID.empty()) return {};
  return keys_.DefaultValue(classesRoot_ + L"\\" + std::wstring(sProgID) + L"\\Clsid").value_or(L"");
}

bool HelperRegistry::CreateHelperKey(std::wstring_view sClassId, bool bCreate) {
  if (sClassId.empty()) return false;
  return keys_.OpenKey(helperListKey_ + L"\\" + std::wstring(sClassId), bCreate);
}

void HelperRegistry::SetHelperEnabled(bool bEnable) {
  const std::wstring id = GetClassIdFromProgID(kHelperProgId);
  if (id.empty()) return;
  if (bEnable) {
    CreateHelperKey(id, true);
  } else {
    keys_.DeleteSubkey(helperListKey_, id);
  }
}

std::vector<std::wstring> HelperRegistry::GetBHOs() const {
  return keys_.SubkeyNames(helperListKey_).value_or(std::vector<std::wstring>{});
}

std::wstring HelperRegistry::ClassKey(std::wstring_view clsID) const {
  return classesRoot_ + L"\\CLSID\\" + std::wstring(clsID);
}

std::wstring HelperRegistry::getBHOClassName(std::wstring_view clsID) const {
  if (clsID.empty()) return {};
  return keys_.DefaultValue(ClassKey(clsID)).value_or(L"");
}

std::wstring HelperRegistry::GetHelperLocation(std::wstring_view sClassId) const {
  if (sClassId.empty()) return {};
  const std::wstring key = ClassKey(sClassId);
  std::wstring location = keys_.DefaultValue(key + L"\\LocalServer32").value_or(L"");
  if (location.empty()) location = keys_.DefaultValue(key + L"\\InprocServer32").value_or(L"");
  return location;
}

bool HelperRegistry::DeleteHelperKey(std::wstring_view sClassId) {
  if (sClassId.empty()) return false;
  return keys_.DeleteSubkey(helperListKey_, sClassId);
}

bool HelperRegistry::CanChangeHelperList() const { return keys_.CanWrite(helperListKey_); }

}  // namespace dav
