#pragma once
// A class of the program's type library with a dual default interface: IUnknown from ComObject,
// IDispatch through the library's description of `Dual` (member names, dispatch ids, parameter
// conversion), so that scripts, the typelib marshaler and vtable callers see the same members.
#include <windows.h>
#include <oaidl.h>

#include "helperlink/com/ComTypeLibrary.h"
#include "platform/win32/ComObject.h"

namespace dav {

template <typename Dual, const IID& DualIid, typename... Others>
class DualObject : public ComObject<Dual, Others...> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return ProgramTypeInfo(DualIid, info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return DispatchGetIDsOfNames(DualIid, names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) override {
    return DispatchInvoke(DualIid, static_cast<Dual*>(this), member, flags, params, result, exception,
                          argumentError);
  }

 protected:
  // The interfaces every such class answers for: IUnknown, IDispatch and the dual interface.
  void* DualInterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DualIid) return static_cast<Dual*>(this);
    return nullptr;
  }
};

}  // namespace dav
