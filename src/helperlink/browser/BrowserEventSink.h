#pragma once
// The internal browser's event sink: a DWebBrowserEvents2 dispatch interface, connected to the
// control's connection point, that reads each event's arguments from DISPPARAMS and hands them to
// InternalBrowserEvents. Events this program does not handle are accepted and ignored.
#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <functional>

#include "helperlink/browser/InternalBrowserEvents.h"

namespace dav {

class BrowserEventSink final : public IDispatch {
 public:
  // ownBrowser: the control's own browser object, handed out by NewWindow2 (a new reference each
  // time; null while there is none). The sink starts with one reference, its creator's.
  BrowserEventSink(InternalBrowserEvents& events, std::function<IDispatch*()> ownBrowser);
  BrowserEventSink(const BrowserEventSink&) = delete;
  BrowserEventSink& operator=(const BrowserEventSink&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: the control calls only Invoke.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  ~BrowserEventSink() = default;
  HRESULT Dispatch(DISPID member, DISPPARAMS& params, UINT* argumentError);
  HRESULT BeforeNavigate2(DISPPARAMS& params, UINT* argumentError);
  HRESULT NewWindow2(DISPPARAMS& params, UINT* argumentError);

  std::atomic<ULONG> references_{1};
  InternalBrowserEvents& events_;
  std::function<IDispatch*()> ownBrowser_;
};

}  // namespace dav
