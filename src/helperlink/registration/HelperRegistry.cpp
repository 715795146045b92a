#include "helperlink/registration/HelperRegistry.h"

#include <utility>

#include "platform/Text.h"

namespace dav {

namespace {

constexpr std::wstring_view k32BitMark = L" (32-bit)";

}  // namespace

std::wstring ListedHelperText(const ListedHelper& helper) {
  return helper.view == RegistryView::Bits32 ? helper.classId + std::wstring(k32BitMark) : helper.classId;
}

std::optional<ListedHelper> ParseListedHelper(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  if (text.size() > k32BitMark.size() && text.substr(text.size() - k32BitMark.size()) == k32BitMark) {
    return ListedHelper{std::wstring(text.substr(0, text.size() - k32BitMark.size())), RegistryView::Bits32};
  }
  return ListedHelper{std::wstring(text), RegistryView::Bits64};
}

HelperRegistry::HelperRegistry(RegistryKeys& keys, HelperPlaces places) : keys_(keys), places_(std::move(places)) {}

std::wstring HelperRegistry::GetClassIdFromProgID(std::wstring_view sProgID) const {
  if (sProgID.empty()) return {};
  return keys_.DefaultValue(places_.classesRoot + L"\\" + std::wstring(sProgID) + L"\\Clsid", RegistryView::Bits64)
      .value_or(L"");
}

std::wstring HelperRegistry::EntryKey(std::wstring_view clsID) const {
  return places_.helperList + L"\\" + std::wstring(clsID);
}

bool HelperRegistry::CreateHelperKey(std::wstring_view sClassId, bool bCreate, RegistryView view) {
  if (sClassId.empty()) return false;
  return keys_.OpenKey(EntryKey(sClassId), bCreate, view);
}

std::optional<std::wstring> HelperRegistry::Server(const std::wstring& classes, std::wstring_view clsID,
                                                   RegistryView view) const {
  return keys_.DefaultValue(classes + L"\\CLSID\\" + std::wstring(clsID) + L"\\InprocServer32", view);
}

bool HelperRegistry::EntryMayGo(std::wstring_view clsID, RegistryView view) const {
  return WhatToRemove(Server(places_.machineClasses, clsID, view), Server(places_.userClasses, clsID, view),
                      OwnHelperFile(view))
      .listEntry;
}

void HelperRegistry::SetHelperEnabled(bool bEnable) {
  const std::wstring id = GetClassIdFromProgID(kHelperProgId);
  if (id.empty()) return;
  for (const RegistryView view : kBothRegistryViews) {
    if (bEnable) {
      if (CreateHelperKey(id, true, view)) keys_.SetNumberValue(EntryKey(id), kNoExplorerValue, 1, view);
    } else if (EntryMayGo(id, view)) {
      keys_.DeleteSubkey(places_.helperList, id, view);
    }
  }
}

std::vector<std::wstring> HelperRegistry::GetBHOs(RegistryView view) const {
  return keys_.SubkeyNames(places_.helperList, view).value_or(std::vector<std::wstring>{});
}

std::vector<ListedHelper> HelperRegistry::ListedHelpers() const {
  std::vector<ListedHelper> helpers;
  for (const RegistryView view : kBothRegistryViews) {
    for (auto& id : GetBHOs(view)) helpers.push_back({std::move(id), view});
  }
  return helpers;
}

std::wstring HelperRegistry::ClassKey(std::wstring_view clsID) const {
  return places_.classesRoot + L"\\CLSID\\" + std::wstring(clsID);
}

std::wstring HelperRegistry::getBHOClassName(std::wstring_view clsID, RegistryView view) const {
  if (clsID.empty()) return {};
  return keys_.DefaultValue(ClassKey(clsID), view).value_or(L"");
}

std::wstring HelperRegistry::GetHelperLocation(std::wstring_view sClassId, RegistryView view) const {
  if (sClassId.empty()) return {};
  const std::wstring key = ClassKey(sClassId);
  std::wstring location = keys_.DefaultValue(key + L"\\LocalServer32", view).value_or(L"");
  if (location.empty()) location = keys_.DefaultValue(key + L"\\InprocServer32", view).value_or(L"");
  return location;
}

bool HelperRegistry::DeleteHelperKey(std::wstring_view sClassId, RegistryView view) {
  if (sClassId.empty()) return false;
  return keys_.DeleteSubkey(places_.helperList, sClassId, view);
}

bool HelperRegistry::CanChangeHelperList(RegistryView view) const { return keys_.CanWrite(places_.helperList, view); }

std::wstring HelperRegistry::OwnHelperFile(RegistryView view) const {
  if (places_.programFolder.empty()) return {};
  return places_.programFolder + L"\\" + (view == RegistryView::Bits32 ? kHelperFile32 : kHelperFile64);
}

bool HelperRegistry::RegisterHelperClass(const std::wstring& dllPath, RegistryView view) {
  return !dllPath.empty() && keys_.RegisterHelperClass(dllPath, view);
}

HelperViewState HelperRegistry::OwnHelperState(RegistryView view) const {
  std::wstring id = GetClassIdFromProgID(kHelperProgId);
  if (id.empty()) id = kHelperClsid;
  HelperViewState state;
  state.view = view;
  state.ownFile = OwnHelperFile(view);
  state.machineServer = Server(places_.machineClasses, id, view);
  state.userServer = Server(places_.userClasses, id, view);
  // Read through the list, which every user may read (opening the entry itself asks for writing).
  for (const auto& name : GetBHOs(view)) state.listed = state.listed || EqualsNoCase(name, id);
  state.listWritable = CanChangeHelperList(view);
  return state;
}

}  // namespace dav
