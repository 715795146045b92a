#pragma once
// cPopUpIface: the object every browser helper creates in the running program. It registers itself
// in the event messenger at creation, answers the helper's calls through the program, and raises
// Terminating and BlockingStatusChanged to the helper's event sinks (connection point for
// __cPopUpIface). Each event call is bounded (BoundedSink); a sink whose helper turns out to be gone
// is dropped, and an object that has lost every sink that way tells the messenger so.
//
// A caller below medium integrity (a Protected Mode browser tab) gets E_ACCESSDENIED from every
// member that changes the program or raises its windows (CallerRights.h); the program's own object
// (gPopUpIface) answers the program with full rights wherever the call comes from.
#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DavOdAveduze_h.h"
#include "helperlink/com/BoundedSink.h"
#include "helperlink/com/DualObject.h"
#include "helperlink/com/EventMessenger.h"
#include "helperlink/com/PopUpIfaceHost.h"

namespace dav {

class cPopUpIface final
    : public DualObject<_cPopUpIface, IID__cPopUpIface, IConnectionPointContainer, IProvideClassInfo,
                        IHelperReach> {
 public:
  // Creation in order: the messenger (made first when missing) is kept, the object registers
  // there and gets its sID (empty when that fails), then pending window messages are processed.
  static Microsoft::WRL::ComPtr<cPopUpIface> Create(PopUpIfaceHost& host);
  // gPopUpIface: the same, for the program's own use only (never handed to a client); every member
  // answers it with full rights.
  static Microsoft::WRL::ComPtr<cPopUpIface> CreateForProgram(PopUpIfaceHost& host);

  const std::wstring& Id() const { return sID_; }

  // _cPopUpIface; each member traps its own errors (reported once, a failure result to the caller)
  STDMETHODIMP get_WhoOwnsMe(BSTR* result) override;
  STDMETHODIMP put_WhoOwnsMe(BSTR* sOwner) override;
  STDMETHODIMP get_sID(BSTR* result) override;
  STDMETHODIMP get_Blocking(VARIANT_BOOL* result) override;
  STDMETHODIMP put_Blocking(VARIANT_BOOL* bOn) override;
  STDMETHODIMP SendMessage(BSTR* sMessage, VARIANT_BOOL* result) override;
  STDMETHODIMP UnRegisterMe(VARIANT_BOOL* result) override;
  STDMETHODIMP put_PlaySounds(VARIANT_BOOL vData) override;
  STDMETHODIMP get_PlaySounds(VARIANT_BOOL* result) override;
  STDMETHODIMP ShowInterface(short* iTabToShow, VARIANT_BOOL* result) override;
  STDMETHODIMP AddToProtectedSites(BSTR* sURL, VARIANT_BOOL* result) override;
  STDMETHODIMP get_InternalBrowser(IWebBrowser2** result) override;
  STDMETHODIMP QuitProgram(VARIANT* result) override;
  STDMETHODIMP IsSiteProtected(BSTR* sURL, VARIANT_BOOL* result) override;
  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  // IProvideClassInfo
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
  // IHelperReach: every sink this object had was dropped because its helper is gone.
  bool STDMETHODCALLTYPE HelperGone() override { return events_.AllLost(); }

 private:
  // The one connection point, for __cPopUpIface; it lives inside its object.
  class EventPoint final : public IConnectionPoint {
   public:
    explicit EventPoint(cPopUpIface& owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_.Release(); }
    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

    // Calls the event on every sink, each call bounded; false when a call fails. A sink whose
    // helper is gone (IsUnreachableClient) is dropped and the next one is called; after any other
    // failure the rest are not called.
    bool Raise(DISPID event, std::uint32_t boundMilliseconds);
    // Sinks were connected and every one of them was dropped as gone.
    bool AllLost() const { return lost_ && sinks_.empty(); }

   private:
    HRESULT Connect(IUnknown* sink, DWORD& cookie);
    cPopUpIface& owner_;
    std::vector<std::pair<DWORD, std::shared_ptr<BoundedSink>>> sinks_;
    DWORD nextCookie_ = 1;
    bool lost_ = false;
  };

  // Creation's steps after the object exists: the messenger kept, the registration, the messages.
  static Microsoft::WRL::ComPtr<cPopUpIface> Register(Microsoft::WRL::ComPtr<cPopUpIface> created);

  cPopUpIface(PopUpIfaceHost& host, bool programs) : host_(host), events_(*this), programs_(programs) {}
  ~cPopUpIface() override = default;

  void* InterfaceFor(REFIID iid) override;
  // Runs a member's body inside its error trap.
  template <typename Body>
  HRESULT Trapped(std::wstring_view member, Body&& body);
  // Whether the current caller may call `member`: always for the program's own object.
  bool Permitted(PopUpIfaceMember member);

  PopUpIfaceHost& host_;
  EventPoint events_;
  const bool programs_;
  std::wstring owner_;
  std::wstring sID_;
  bool playSounds_ = false;
  Microsoft::WRL::ComPtr<colEventMessenger> messenger_;
};

}  // namespace dav
