#include "browserhelper/HookClass.h"

namespace dav::hook {

std::vector<ClassEntry> HookClassEntries(std::wstring_view dllPath) {
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kHookClsid;
  // The class key's name is the ProgID: the diagnostics find the helper's stale entries by it.
  return {
      {clsidKey, L"", kHookProgId},
      {clsidKey + L"\\InprocServer32", L"", std::wstring(dllPath)},
      {clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {clsidKey + L"\\ProgID", L"", kHookProgId},
      {kHookProgId, L"", kHookProgId},
      {std::wstring(kHookProgId) + L"\\Clsid", L"", kHookClsid},
  };
}

std::vector<std::wstring> HookOwnKeys() { return {std::wstring(L"CLSID\\") + kHookClsid, kHookProgId}; }

}  // namespace dav::hook
