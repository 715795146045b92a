#include "helperlink/com/PopUpIface.h"

#include <oleauto.h>
#include <olectl.h>

#include "helperlink/com/ComTypeLibrary.h"
#include "helperlink/com/HelperMessages.h"
#include "helperlink/com/HelperRequests.h"
#include "settings/AppInfo.h"

namespace dav {

namespace {

constexpr VARIANT_BOOL Bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

std::wstring TextOf(const BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : L""; }

// Every pending message of this thread handled, then back to the caller.
void ProcessPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

Microsoft::WRL::ComPtr<cPopUpIface> cPopUpIface::Create(PopUpIfaceHost& host) {
  Microsoft::WRL::ComPtr<cPopUpIface> created;
  created.Attach(new cPopUpIface(host));
  created->messenger_ = &host.EventMessenger();
  created->messenger_->Register(created.Get(), created->sID_);
  ProcessPendingMessages();
  return created;
}

// IUnknown

STDMETHODIMP cPopUpIface::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__cPopUpIface) {
    *object = static_cast<_cPopUpIface*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else if (iid == IID_IProvideClassInfo) {
    *object = static_cast<IProvideClassInfo*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) cPopUpIface::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) cPopUpIface::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// IDispatch

STDMETHODIMP cPopUpIface::GetTypeInfoCount(UINT* count) {
  *count = 1;
  return S_OK;
}

STDMETHODIMP cPopUpIface::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (index != 0) return DISP_E_BADINDEX;
  return ProgramTypeInfo(IID__cPopUpIface, info);
}

STDMETHODIMP cPopUpIface::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return DispatchGetIDsOfNames(IID__cPopUpIface, names, count, ids);
}

STDMETHODIMP cPopUpIface::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  return DispatchInvoke(IID__cPopUpIface, static_cast<_cPopUpIface*>(this), member, flags, params,
                        result, exception, argumentError);
}

// _cPopUpIface

STDMETHODIMP cPopUpIface::get_WhoOwnsMe(BSTR* result) {
  if (!result) return E_POINTER;
  *result = SysAllocStringLen(owner_.data(), static_cast<UINT>(owner_.size()));
  return S_OK;
}

STDMETHODIMP cPopUpIface::put_WhoOwnsMe(BSTR* sOwner) {
  owner_ = sOwner ? TextOf(*sOwner) : L"";
  return S_OK;
}

STDMETHODIMP cPopUpIface::get_sID(BSTR* result) {
  if (!result) return E_POINTER;
  *result = SysAllocStringLen(sID_.data(), static_cast<UINT>(sID_.size()));
  return S_OK;
}

STDMETHODIMP cPopUpIface::get_Blocking(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = Bool(host_.Values().gBlockingArmed);
  return S_OK;
}

STDMETHODIMP cPopUpIface::put_Blocking(VARIANT_BOOL* bOn) {
  if (!bOn) return E_POINTER;
  HRESULT failure = S_OK;
  PutBlocking(*bOn != VARIANT_FALSE, host_.Values(), host_.Settings(),
              [&](std::wstring_view message) { failure = host_.EventMessenger().SendToAll(message); });
  return failure;
}

STDMETHODIMP cPopUpIface::SendMessage(BSTR* sMessage, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  const auto event = EventForMessage(sMessage ? TextOf(*sMessage) : L"");
  *result = Bool(!event || events_.Raise(static_cast<DISPID>(*event)));
  return S_OK;
}

STDMETHODIMP cPopUpIface::UnRegisterMe(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = Bool(host_.EventMessenger().Unregister(sID_));
  return S_OK;
}

STDMETHODIMP cPopUpIface::put_PlaySounds(VARIANT_BOOL vData) {
  playSounds_ = vData != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP cPopUpIface::get_PlaySounds(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = Bool(playSounds_);
  return S_OK;
}

STDMETHODIMP cPopUpIface::ShowInterface(short* iTabToShow, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = Bool(host_.ShowInterface(iTabToShow ? *iTabToShow : 0));
  return S_OK;
}

STDMETHODIMP cPopUpIface::AddToProtectedSites(BSTR* sURL, VARIANT_BOOL* result) {
  if (!sURL || !result) return E_POINTER;
  ProtectedSites* sites = host_.ProtectedList();
  if (!sites) return E_UNEXPECTED;
  std::wstring site = TextOf(*sURL);
  const bool added = dav::AddToProtectedSites(site, *sites, host_.UserPrompts(), app::kTitle);
  BSTR siteName = SysAllocStringLen(site.data(), static_cast<UINT>(site.size()));
  if (!siteName) return E_OUTOFMEMORY;
  SysFreeString(*sURL);
  *sURL = siteName;
  *result = Bool(added);
  return S_OK;
}

STDMETHODIMP cPopUpIface::get_InternalBrowser(IWebBrowser2** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return host_.InternalBrowser(result);
}

STDMETHODIMP cPopUpIface::QuitProgram(VARIANT* result) {
  if (result) VariantInit(result);
  host_.QuitProgram();
  return S_OK;
}

STDMETHODIMP cPopUpIface::IsSiteProtected(BSTR* sURL, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  const ProtectedSites* sites = host_.ProtectedList();
  *result = Bool(sites && sURL && dav::IsSiteProtected(TextOf(*sURL), *sites));
  return S_OK;
}

// IConnectionPointContainer

STDMETHODIMP cPopUpIface::EnumConnectionPoints(IEnumConnectionPoints** points) {
  // Clients find the one event interface by its id.
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP cPopUpIface::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  if (iid != DIID___cPopUpIface) {
    *point = nullptr;
    return CONNECT_E_NOCONNECTION;
  }
  *point = &events_;
  events_.AddRef();
  return S_OK;
}

// IProvideClassInfo

STDMETHODIMP cPopUpIface::GetClassInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  return ProgramTypeInfo(CLSID_cPopUpIface, info);
}

// The connection point

STDMETHODIMP cPopUpIface::EventPoint::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP cPopUpIface::EventPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = DIID___cPopUpIface;
  return S_OK;
}

STDMETHODIMP cPopUpIface::EventPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = &owner_;
  owner_.AddRef();
  return S_OK;
}

STDMETHODIMP cPopUpIface::EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  Microsoft::WRL::ComPtr<IDispatch> events;
  if (FAILED(sink->QueryInterface(DIID___cPopUpIface, reinterpret_cast<void**>(events.GetAddressOf()))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(events.GetAddressOf())))) {
    *cookie = 0;
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, std::move(events));
  return S_OK;
}

STDMETHODIMP cPopUpIface::EventPoint::Unadvise(DWORD cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first == cookie) {
      sinks_.erase(it);
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP cPopUpIface::EventPoint::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

bool cPopUpIface::EventPoint::Raise(DISPID event) {
  // A sink may unadvise (or the client call back) while it is called: work on a copy.
  const auto sinks = sinks_;
  for (const auto& [cookie, sink] : sinks) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const HRESULT hr = sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                    nullptr, nullptr, nullptr);
    if (FAILED(hr)) return false;
  }
  return true;
}

}  // namespace dav
