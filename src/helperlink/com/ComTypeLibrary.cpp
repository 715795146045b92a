#include "helperlink/com/ComTypeLibrary.h"

#include <oleauto.h>

namespace dav {

namespace {

// Loaded on first use and kept for the life of the process.
HRESULT ProgramTypeLibrary(ITypeLib** library) {
  static ITypeLib* loaded = nullptr;
  if (!loaded) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, &loaded);
    if (FAILED(hr)) return hr;
  }
  loaded->AddRef();
  *library = loaded;
  return S_OK;
}

}  // namespace

HRESULT ProgramTypeInfo(REFIID iid, ITypeInfo** info) {
  *info = nullptr;
  ITypeLib* library = nullptr;
  HRESULT hr = ProgramTypeLibrary(&library);
  if (FAILED(hr)) return hr;
  ITypeInfo* described = nullptr;
  hr = library->GetTypeInfoOfGuid(iid, &described);
  library->Release();
  if (FAILED(hr)) return hr;

  // A dual interface is listed as its dispatch view; calls go through the vtable view behind it.
  TYPEATTR* attributes = nullptr;
  TYPEKIND kind = TKIND_DISPATCH;
  if (SUCCEEDED(described->GetTypeAttr(&attributes))) {
    kind = attributes->typekind;
    described->ReleaseTypeAttr(attributes);
  }
  HREFTYPE vtableView = 0;
  ITypeInfo* vtableInfo = nullptr;
  if (kind == TKIND_DISPATCH && SUCCEEDED(described->GetRefTypeOfImplType(-1, &vtableView)) &&
      SUCCEEDED(described->GetRefTypeInfo(vtableView, &vtableInfo))) {
    described->Release();
    *info = vtableInfo;
    return S_OK;
  }
  *info = described;
  return S_OK;
}

HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) {
  ITypeInfo* info = nullptr;
  HRESULT hr = ProgramTypeInfo(iid, &info);
  if (FAILED(hr)) return hr;
  hr = DispGetIDsOfNames(info, names, count, ids);
  info->Release();
  return hr;
}

HRESULT DispatchInvoke(REFIID iid, void* object, DISPID member, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  ITypeInfo* info = nullptr;
  HRESULT hr = ProgramTypeInfo(iid, &info);
  if (FAILED(hr)) return hr;
  hr = info->Invoke(object, member, flags, params, result, exception, argumentError);
  info->Release();
  return hr;
}

}  // namespace dav
