#include "helperlink/browser/WebBrowserHost.h"

#include <ocidl.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "helperlink/browser/BrowserEventSink.h"
#include "platform/win32/ComObject.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {

void Check(HRESULT hr, const wchar_t* step) {
  if (SUCCEEDED(hr)) return;
  wchar_t text[128];
  std::swprintf(text, 128, L"Internal browser: %ls failed (0x%08lX)", step, static_cast<unsigned long>(hr));
  throw RuntimeError(static_cast<std::int32_t>(hr), text);
}

// The area the control occupies inside its hidden window.
constexpr RECT kControlArea{0, 0, 320, 240};

}  // namespace

// The container's side of OLE: client site, in-place site and in-place frame in one object. The
// control is never shown, so the frame offers no menus, borders or status text.
class WebBrowserHost::Site final : public ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame> {
 public:
  explicit Site(HWND window) : window_(window) {}

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO frameInfo) override {
    if (frame) {
      *frame = static_cast<IOleInPlaceFrame*>(this);
      AddRef();
    }
    if (document) *document = nullptr;
    if (position) *position = kControlArea;
    if (clip) *clip = kControlArea;
    if (frameInfo) {
      frameInfo->fMDIApp = FALSE;
      frameInfo->hwndFrame = window_;
      frameInfo->haccel = nullptr;
      frameInfo->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  ~Site() override = default;
  void* InterfaceFor(REFIID riid) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) return static_cast<IOleClientSite*>(this);
    if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite)) {
      return static_cast<IOleInPlaceSite*>(this);
    }
    if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame)) {
      return static_cast<IOleInPlaceFrame*>(this);
    }
    return nullptr;
  }

  HWND window_;
};

WebBrowserHost::WebBrowserHost(HWND parent, InternalBrowserEvents& events) {
  try {
    // Never made visible: the control lives in it unseen.
    container_ = CreateWindowExW(0, L"Static", L"WB1", WS_CHILD | WS_CLIPCHILDREN, kControlArea.left,
                                 kControlArea.top, kControlArea.right, kControlArea.bottom, parent,
                                 nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                                 nullptr);
    if (!container_) {
      const DWORD error = GetLastError();
      Check(error ? HRESULT_FROM_WIN32(error) : E_FAIL, L"the container window");
    }
    site_ = new Site(container_);

    Check(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                           reinterpret_cast<void**>(&object_)),
          L"creating the WebBrowser control");
    Check(object_->SetClientSite(site_), L"SetClientSite");
    Check(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)),
          L"IWebBrowser2");
    RECT area = kControlArea;
    Check(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, container_, &area),
          L"in-place activation");
    Connect(events);

    VARIANT location;
    VariantInit(&location);
    location.vt = VT_BSTR;
    location.bstrVal = SysAllocString(kStartLocation);
    VARIANT nothing;
    VariantInit(&nothing);
    const HRESULT navigated = browser_->Navigate2(&location, &nothing, &nothing, &nothing, &nothing);
    VariantClear(&location);
    Check(navigated, L"Navigate2 to the start location");
  } catch (...) {
    Close();
    throw;
  }
}

WebBrowserHost::~WebBrowserHost() { Close(); }

void WebBrowserHost::Connect(InternalBrowserEvents& events) {
  IConnectionPointContainer* points = nullptr;
  Check(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)),
        L"IConnectionPointContainer");
  const HRESULT found = points->FindConnectionPoint(DIID_DWebBrowserEvents2, &connectionPoint_);
  points->Release();
  Check(found, L"the DWebBrowserEvents2 connection point");

  sink_ = new BrowserEventSink(events, [this]() -> IDispatch* {
    if (!browser_) return nullptr;
    IDispatch* dispatch = nullptr;
    browser_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    return dispatch;
  });
  Check(connectionPoint_->Advise(sink_, &cookie_), L"Advise");
}

void WebBrowserHost::Close() {
  if (connectionPoint_) {
    if (cookie_) connectionPoint_->Unadvise(cookie_);
    connectionPoint_->Release();
    connectionPoint_ = nullptr;
    cookie_ = 0;
  }
  if (sink_) {
    sink_->Release();
    sink_ = nullptr;
  }
  if (browser_) {
    browser_->Release();
    browser_ = nullptr;
  }
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_->Release();
    object_ = nullptr;
  }
  if (site_) {
    site_->Release();
    site_ = nullptr;
  }
  if (container_) {
    DestroyWindow(container_);
    container_ = nullptr;
  }
}

}  // namespace dav
