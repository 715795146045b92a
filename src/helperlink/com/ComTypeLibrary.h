#pragma once
// The type library DavOdAveduze as the running module carries it (resource TYPELIB 1), and the
// dispatch of the program's dual interfaces through it, so that clients in other processes and
// the typelib marshaler see exactly the published members.
#include <windows.h>
#include <oaidl.h>

namespace dav {

// The type description of the interface `iid`, for calls through its vtable. Loaded once.
HRESULT ProgramTypeInfo(REFIID iid, ITypeInfo** info);

// IDispatch of a dual interface through its type description.
HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT DispatchInvoke(REFIID iid, void* object, DISPID member, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

}  // namespace dav
