#include "helperlink/com/PopUpIface.h"

#include <oleauto.h>
#include <olectl.h>

#include "helperlink/com/ComMethodTrap.h"
#include "helperlink/com/ComTypeLibrary.h"
#include "helperlink/com/HelperMessages.h"
#include "helperlink/com/HelperRequests.h"
#include "helperlink/com/UnreachableClient.h"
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

namespace {

Microsoft::WRL::ComPtr<cPopUpIface> Created(cPopUpIface* object) {
  Microsoft::WRL::ComPtr<cPopUpIface> created;
  created.Attach(object);
  return created;
}

}  // namespace

Microsoft::WRL::ComPtr<cPopUpIface> cPopUpIface::Create(PopUpIfaceHost& host) {
  return Register(Created(new cPopUpIface(host, false)));
}

Microsoft::WRL::ComPtr<cPopUpIface> cPopUpIface::CreateForProgram(PopUpIfaceHost& host) {
  return Register(Created(new cPopUpIface(host, true)));
}

Microsoft::WRL::ComPtr<cPopUpIface> cPopUpIface::Register(Microsoft::WRL::ComPtr<cPopUpIface> created) {
  PopUpIfaceHost& host = created->host_;
  created->messenger_ = &host.EventMessenger();
  created->messenger_->Register(created.Get(), created->sID_);
  ProcessPendingMessages();
  return created;
}

void* cPopUpIface::InterfaceFor(REFIID iid) {
  if (void* dual = DualInterfaceFor(iid)) return dual;
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo*>(this);
  if (iid == kIID_HelperReach) return static_cast<IHelperReach*>(this);
  return nullptr;
}

template <typename Body>
HRESULT cPopUpIface::Trapped(std::wstring_view member, Body&& body) {
  return TrapComMethod(host_.Errors(), member, std::forward<Body>(body));
}

bool cPopUpIface::Permitted(PopUpIfaceMember member) { return programs_ || host_.Callers().MayCall(member); }

// _cPopUpIface

STDMETHODIMP cPopUpIface::get_WhoOwnsMe(BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!Permitted(PopUpIfaceMember::WhoOwnsMeGet)) return E_ACCESSDENIED;
  *result = SysAllocStringLen(owner_.data(), static_cast<UINT>(owner_.size()));
  return *result || owner_.empty() ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP cPopUpIface::put_WhoOwnsMe(BSTR* sOwner) {
  if (!Permitted(PopUpIfaceMember::WhoOwnsMePut)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.WhoOwnsMe", [&] {
    owner_ = sOwner ? TextOf(*sOwner) : L"";
    return S_OK;
  });
}

STDMETHODIMP cPopUpIface::get_sID(BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!Permitted(PopUpIfaceMember::sIDGet)) return E_ACCESSDENIED;
  *result = SysAllocStringLen(sID_.data(), static_cast<UINT>(sID_.size()));
  return *result || sID_.empty() ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP cPopUpIface::get_Blocking(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::BlockingGet)) return E_ACCESSDENIED;
  *result = Bool(host_.Values().gBlockingArmed);
  return S_OK;
}

STDMETHODIMP cPopUpIface::put_Blocking(VARIANT_BOOL* bOn) {
  if (!bOn) return E_POINTER;
  if (!Permitted(PopUpIfaceMember::BlockingPut)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.Blocking", [&] {
    HRESULT failure = S_OK;
    PutBlocking(*bOn != VARIANT_FALSE, host_.Values(), host_.Settings(), [&](std::wstring_view message) {
      // The broadcast is the program's: it calls every object's SendMessage itself.
      const auto work = host_.Callers().ProgramsOwnWork();
      failure = host_.EventMessenger().SendToAll(message);
    });
    return failure;
  });
}

STDMETHODIMP cPopUpIface::SendMessage(BSTR* sMessage, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  // A failure while raising the event is the False answer, not an error of the call.
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::SendMessage)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.SendMessage", [&] {
    const auto event = EventForMessage(sMessage ? TextOf(*sMessage) : L"");
    *result = Bool(!event || events_.Raise(static_cast<DISPID>(*event), host_.HelperCallBound()));
    return S_OK;
  });
}

STDMETHODIMP cPopUpIface::UnRegisterMe(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::UnRegisterMe)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.UnRegisterMe", [&] {
    *result = Bool(host_.EventMessenger().Unregister(sID_));
    return S_OK;
  });
}

STDMETHODIMP cPopUpIface::put_PlaySounds(VARIANT_BOOL vData) {
  if (!Permitted(PopUpIfaceMember::PlaySoundsPut)) return E_ACCESSDENIED;
  playSounds_ = vData != VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP cPopUpIface::get_PlaySounds(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::PlaySoundsGet)) return E_ACCESSDENIED;
  *result = Bool(playSounds_);
  return S_OK;
}

STDMETHODIMP cPopUpIface::ShowInterface(short* iTabToShow, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::ShowInterface)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.ShowInterface", [&] {
    *result = Bool(host_.ShowInterface(iTabToShow ? *iTabToShow : 0));
    return S_OK;
  });
}

STDMETHODIMP cPopUpIface::AddToProtectedSites(BSTR* sURL, VARIANT_BOOL* result) {
  if (!sURL || !result) return E_POINTER;
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::AddToProtectedSites)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.AddToProtectedSites", [&]() -> HRESULT {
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
  });
}

STDMETHODIMP cPopUpIface::get_InternalBrowser(IWebBrowser2** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!Permitted(PopUpIfaceMember::InternalBrowserGet)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.InternalBrowser", [&] { return host_.InternalBrowser(result); });
}

STDMETHODIMP cPopUpIface::QuitProgram(VARIANT* result) {
  if (result) VariantInit(result);
  if (!Permitted(PopUpIfaceMember::QuitProgram)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.QuitProgram", [&] {
    host_.QuitProgram();
    return S_OK;
  });
}

STDMETHODIMP cPopUpIface::IsSiteProtected(BSTR* sURL, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  if (!Permitted(PopUpIfaceMember::IsSiteProtected)) return E_ACCESSDENIED;
  return Trapped(L"Error in cPopUpIface.IsSiteProtected", [&] {
    const ProtectedSites* sites = host_.ProtectedList();
    *result = Bool(sites && sURL && dav::IsSiteProtected(TextOf(*sURL), *sites));
    return S_OK;
  });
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
  *cookie = 0;
  return owner_.Trapped(L"Error in cPopUpIface.Advise", [&] { return Connect(sink, *cookie); });
}

HRESULT cPopUpIface::EventPoint::Connect(IUnknown* sink, DWORD& cookie) {
  Microsoft::WRL::ComPtr<IDispatch> events;
  if (FAILED(sink->QueryInterface(DIID___cPopUpIface, reinterpret_cast<void**>(events.GetAddressOf()))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(events.GetAddressOf())))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  sinks_.emplace_back(nextCookie_, std::make_shared<BoundedSink>(events.Get(), owner_.host_.HelperCallBound()));
  cookie = nextCookie_++;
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

bool cPopUpIface::EventPoint::Raise(DISPID event, std::uint32_t boundMilliseconds) {
  // A sink may unadvise (or the client call back) while it is called: work on a copy.
  const auto sinks = sinks_;
  bool allDelivered = true;
  for (const auto& [cookie, sink] : sinks) {
    const HRESULT hr = sink->Call(event, boundMilliseconds);
    if (SUCCEEDED(hr)) continue;
    allDelivered = false;
    if (!IsUnreachableClient(hr)) return false;
    // The helper is gone (or hangs): it is not called again.
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        sinks_.erase(it);
        lost_ = true;
        break;
      }
    }
  }
  return allDelivered;
}

}  // namespace dav
