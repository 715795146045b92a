#include "helperlink/browser/BrowserEventSink.h"

#include <exdisp.h>
#include <exdispid.h>

#include <exception>

#include "helperlink/browser/EventArguments.h"

namespace dav {

namespace {

// DISPPARAMS hold the arguments last to first: the event's parameter `index` (0-based, in the
// interface's order) of `count` is rgvarg[count - 1 - index].
const VARIANT& Parameter(const DISPPARAMS& params, UINT index) {
  return params.rgvarg[params.cArgs - 1 - index];
}

void ExpectArgumentCount(const DISPPARAMS& params, UINT count) {
  if (params.cArgs != count || params.rgvarg == nullptr) throw EventArgumentError(DISP_E_BADPARAMCOUNT);
}

// The one-argument feature events: which parameter error position to report is always 0.
template <typename Store>
HRESULT WithSingleArgument(const DISPPARAMS& params, UINT* argumentError, Store store) {
  ExpectArgumentCount(params, 1);
  if (argumentError) *argumentError = 0;
  store(params.rgvarg[0]);
  return S_OK;
}

}  // namespace

BrowserEventSink::BrowserEventSink(InternalBrowserEvents& events, std::function<IDispatch*()> ownBrowser)
    : events_(events), ownBrowser_(std::move(ownBrowser)) {}

void* BrowserEventSink::InterfaceFor(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    return static_cast<IDispatch*>(this);
  }
  return nullptr;
}

HRESULT BrowserEventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, UINT* argumentError) {
  if (!params) return E_INVALIDARG;
  // Nothing thrown here may cross into the browser.
  try {
    return Dispatch(member, *params, argumentError);
  } catch (const EventArgumentError& error) {
    return error.Result();
  } catch (const std::exception&) {
    return DISP_E_EXCEPTION;
  }
}

HRESULT BrowserEventSink::Dispatch(DISPID member, DISPPARAMS& params, UINT* argumentError) {
  switch (member) {
    case DISPID_BEFORENAVIGATE2:
      return BeforeNavigate2(params, argumentError);
    case DISPID_NEWWINDOW2:
      return NewWindow2(params, argumentError);
    case DISPID_ONTOOLBAR:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.OnToolBar(ArgumentBool(v)); });
    case DISPID_ONMENUBAR:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.OnMenuBar(ArgumentBool(v)); });
    case DISPID_ONSTATUSBAR:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.OnStatusBar(ArgumentBool(v)); });
    case DISPID_WINDOWSETLEFT:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.WindowSetLeft(ArgumentLong(v)); });
    case DISPID_WINDOWSETTOP:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.WindowSetTop(ArgumentLong(v)); });
    case DISPID_WINDOWSETWIDTH:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.WindowSetWidth(ArgumentLong(v)); });
    case DISPID_WINDOWSETHEIGHT:
      return WithSingleArgument(params, argumentError,
                                [&](const VARIANT& v) { events_.WindowSetHeight(ArgumentLong(v)); });
    default:
      return S_OK;  // WindowSetResizable and every other event: nothing to do
  }
}

HRESULT BrowserEventSink::BeforeNavigate2(DISPPARAMS& params, UINT* argumentError) {
  // pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel. Cancel is the last parameter,
  // rgvarg[0] in every layout: it is set first, through whatever reference it comes in, so that
  // nothing that fails below (the argument count included) lets the page load.
  if (params.cArgs == 0 || params.rgvarg == nullptr) throw EventArgumentError(DISP_E_BADPARAMCOUNT);
  const VARIANT& cancelArgument = params.rgvarg[0];
  const bool cancelled = SetReferencedBool(cancelArgument, VARIANT_TRUE);
  ExpectArgumentCount(params, 7);
  if (!cancelled) {
    if (argumentError) *argumentError = 0;
    return DISP_E_TYPEMISMATCH;
  }

  BrowserNavigation navigation;
  UINT reading = 1;
  try {
    navigation.url = ArgumentText(Parameter(params, reading));
    reading = 2;
    navigation.flags = ArgumentLong(Parameter(params, reading));
    reading = 4;
    navigation.postData = ArgumentPostData(Parameter(params, reading));
    reading = 5;
    navigation.headers = ArgumentText(Parameter(params, reading));
  } catch (const EventArgumentError&) {
    if (argumentError) *argumentError = params.cArgs - 1 - reading;
    throw;
  }

  bool cancel = true;
  events_.BeforeNavigate2(navigation, cancel);
  SetReferencedBool(cancelArgument, cancel ? VARIANT_TRUE : VARIANT_FALSE);
  return S_OK;
}

HRESULT BrowserEventSink::NewWindow2(DISPPARAMS& params, UINT* argumentError) {
  // ppDisp, Cancel: the new window opens into this control again; Cancel stays as it is.
  ExpectArgumentCount(params, 2);
  const VARIANT& target = Parameter(params, 0);
  if (target.vt != (VT_BYREF | VT_DISPATCH) || target.ppdispVal == nullptr) {
    if (argumentError) *argumentError = 1;
    return DISP_E_TYPEMISMATCH;
  }
  *target.ppdispVal = ownBrowser_ ? ownBrowser_() : nullptr;
  return S_OK;
}

}  // namespace dav
