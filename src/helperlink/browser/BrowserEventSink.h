#pragma once
// The internal browser's event sink: a DWebBrowserEvents2 dispatch interface, connected to the
// control's connection point, that reads each event's arguments from DISPPARAMS and hands them to
// InternalBrowserEvents. Events this program does not handle are accepted and ignored.
#include <windows.h>
#include <oaidl.h>

#include <functional>

#include "helperlink/browser/InternalBrowserEvents.h"
#include "platform/win32/ComObject.h"

namespace dav {

class BrowserEventSink final : public DispatchSink<IDispatch> {
 public:
  // ownBrowser: the control's own browser object, handed out by NewWindow2 (a new reference each
  // time; null while there is none). The sink starts with one reference, its creator's.
  BrowserEventSink(InternalBrowserEvents& events, std::function<IDispatch*()> ownBrowser);

  // IDispatch: the control calls only Invoke.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  ~BrowserEventSink() override = default;
  void* InterfaceFor(REFIID iid) override;
  HRESULT Dispatch(DISPID member, DISPPARAMS& params, UINT* argumentError);
  HRESULT BeforeNavigate2(DISPPARAMS& params, UINT* argumentError);
  HRESULT NewWindow2(DISPPARAMS& params, UINT* argumentError);

  InternalBrowserEvents& events_;
  std::function<IDispatch*()> ownBrowser_;
};

}  // namespace dav
