#include "support/registry/HelperClassKeys.h"

#include "platform/Text.h"

namespace dav {

std::wstring HelperClassKey() { return std::wstring(L"CLSID\\") + kHelperClsid; }

std::wstring HelperServerKey() { return HelperClassKey() + L"\\InprocServer32"; }

std::vector<HelperClassEntry> HelperClassEntries(std::wstring_view dllPath) {
  const std::wstring clsidKey = HelperClassKey();
  // The class key's name is the ProgID: the diagnostics find the helper's stale entries by it.
  return {
      {clsidKey, L"", kHelperProgId},
      {HelperServerKey(), L"", std::wstring(dllPath)},
      {HelperServerKey(), L"ThreadingModel", L"Apartment"},
      {clsidKey + L"\\ProgID", L"", kHelperProgId},
      {kHelperProgId, L"", kHelperProgId},
      {std::wstring(kHelperProgId) + L"\\Clsid", L"", kHelperClsid},
  };
}

std::vector<std::wstring> HelperOwnKeys() { return {HelperClassKey(), kHelperProgId}; }

bool NamesFile(std::wstring_view registeredServer, std::wstring_view file) {
  return !file.empty() && EqualsNoCase(registeredServer, file);
}

HelperRemoval WhatToRemove(const std::optional<std::wstring>& machineServer,
                           const std::optional<std::wstring>& userServer, std::wstring_view ownFile) {
  HelperRemoval removal;
  removal.machineClass = machineServer && NamesFile(*machineServer, ownFile);
  removal.userClass = userServer && NamesFile(*userServer, ownFile);
  removal.listEntry = !machineServer || removal.machineClass;
  return removal;
}

}  // namespace dav
