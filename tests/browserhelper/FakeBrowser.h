#pragma once
// A browser window as the helper sees it, played by the tests: an IWebBrowser2 with a
// DWebBrowserEvents2 connection point, whose events the test fires with its own arguments, and a
// small scriptable document (images, embeds, object elements) for the page filter.
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>
#include <olectl.h>
#include <oleauto.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/ComObject.h"

namespace dav::testing {

// An automation object with named properties and methods, as a page's script sees its elements.
class ScriptObject final : public ComObject<IDispatch> {
 public:
  using Method = std::function<HRESULT(DISPPARAMS*, VARIANT*)>;

  ScriptObject() = default;
  ~ScriptObject() override {
    for (auto& [name, value] : properties_) VariantClear(&value);
  }

  void SetText(const std::wstring& name, const std::wstring& text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text.c_str());
    Set(name, value);
  }
  void SetNumber(const std::wstring& name, long number) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    Set(name, value);
  }
  void SetObject(const std::wstring& name, IDispatch* object) {
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = object;
    object->AddRef();
    Set(name, value);
  }
  void SetMethod(const std::wstring& name, Method method) {
    Id(name);
    methods_[name] = std::move(method);
  }
  // The property as text ("<none>" when it was never set).
  std::wstring Text(const std::wstring& name) const {
    const auto it = properties_.find(name);
    if (it == properties_.end()) return L"<none>";
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&it->second), 0, VT_BSTR))) return L"<not text>";
    std::wstring text(copy.bstrVal, SysStringLen(copy.bstrVal));
    VariantClear(&copy);
    return text;
  }
  ScriptObject* Child(const std::wstring& name) const {
    const auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : static_cast<ScriptObject*>(it->second.pdispVal);
  }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return E_INVALIDARG;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == names[0]) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id < 1 || static_cast<std::size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::wstring& name = names_[id - 1];
    if (const auto method = methods_.find(name); method != methods_.end() && (flags & DISPATCH_METHOD)) {
      return method->second(params, result);
    }
    if (flags & DISPATCH_PROPERTYPUT) {
      if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      VARIANT value;
      VariantInit(&value);
      VariantCopy(&value, &params->rgvarg[0]);
      Set(name, value);
      ++puts;
      return S_OK;
    }
    const auto it = properties_.find(name);
    if (it == properties_.end()) return DISP_E_MEMBERNOTFOUND;
    if (result) VariantCopy(result, &it->second);
    return S_OK;
  }

  int puts = 0;

 private:
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) return static_cast<IDispatch*>(this);
    return nullptr;
  }
  void Id(const std::wstring& name) {
    for (const auto& known : names_) {
      if (known == name) return;
    }
    names_.push_back(name);
  }
  void Set(const std::wstring& name, VARIANT value) {
    Id(name);
    auto it = properties_.find(name);
    if (it != properties_.end()) VariantClear(&it->second);
    properties_[name] = value;
  }

  std::vector<std::wstring> names_;
  std::map<std::wstring, VARIANT> properties_;
  std::map<std::wstring, Method> methods_;
};

// A collection: length and item(i).
inline ScriptObject* MakeCollection(const std::vector<ScriptObject*>& items) {
  auto* collection = new ScriptObject();
  collection->SetNumber(L"length", static_cast<long>(items.size()));
  std::vector<IDispatch*> held;
  for (ScriptObject* item : items) {
    item->AddRef();
    held.push_back(item);
  }
  collection->SetMethod(L"item", [held](DISPPARAMS* params, VARIANT* result) -> HRESULT {
    if (!params || params->cArgs < 1 || !result) return E_INVALIDARG;
    VARIANT index;
    VariantInit(&index);
    if (FAILED(VariantChangeType(&index, &params->rgvarg[params->cArgs - 1], 0, VT_I4))) return E_INVALIDARG;
    if (index.lVal < 0 || static_cast<std::size_t>(index.lVal) >= held.size()) return E_INVALIDARG;
    result->vt = VT_DISPATCH;
    result->pdispVal = held[index.lVal];
    held[index.lVal]->AddRef();
    return S_OK;
  });
  return collection;
}

// An element of the page with its source, size and a style object.
inline ScriptObject* MakeElement(const wchar_t* sourceName, const std::wstring& source, long width, long height) {
  auto* element = new ScriptObject();
  element->SetText(sourceName, source);
  element->SetNumber(L"width", width);
  element->SetNumber(L"height", height);
  auto* style = new ScriptObject();
  style->SetText(L"display", L"");
  element->SetObject(L"style", style);
  style->Release();
  return element;
}

class FakeBrowser final : public ComObject<IWebBrowser2, IConnectionPointContainer, IConnectionPoint> {
 public:
  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  // IConnectionPoint
  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    *iid = DIID_DWebBrowserEvents2;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    *container = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&events)))) {
      return CONNECT_E_CANNOTCONNECT;
    }
    sinks_[++lastCookie_] = events;
    *cookie = lastCookie_;
    ++advises;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    const auto it = sinks_.find(cookie);
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    it->second->Release();
    sinks_.erase(it);
    ++unadvises;
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // The members of IWebBrowser2 the helper reads.
  STDMETHODIMP get_HWND(SHANDLE_PTR* window) override {
    *window = reinterpret_cast<SHANDLE_PTR>(hwnd);
    return S_OK;
  }
  STDMETHODIMP get_Document(IDispatch** document) override {
    *document = document_;
    if (document_) document_->AddRef();
    return S_OK;
  }
  STDMETHODIMP get_LocationURL(BSTR* url) override {
    *url = SysAllocString(location.c_str());
    return S_OK;
  }
#include "WebBrowserStubs.inc"

  void SetDocument(IDispatch* document) {
    if (document) document->AddRef();
    if (document_) document_->Release();
    document_ = document;
  }

  std::size_t Sinks() const { return sinks_.size(); }

  // Fires an event at every sink; arguments are given first to last and passed last first.
  void Fire(DISPID member, std::vector<VARIANT> arguments) {
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) {
      sink->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
  }

  // NewWindow3 and NewWindow2 as the browser raises them, ppDisp set to `preset` (what another
  // handler put there, or null), with what came back in ppDisp and Cancel.
  struct NewWindowResult {
    IDispatch* target = nullptr;  // owned by the caller, unless it is `preset`
    bool cancel = false;
  };
  NewWindowResult NewWindow3(const std::wstring& url, DWORD flags, const std::wstring& context = L"",
                             IDispatch* preset = nullptr) {
    NewWindowResult result;
    result.target = preset;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT ppDisp, pCancel, dwFlags, bstrContext, bstrUrl;
    ppDisp.vt = VT_BYREF | VT_DISPATCH;
    ppDisp.ppdispVal = &result.target;
    pCancel.vt = VT_BYREF | VT_BOOL;
    pCancel.pboolVal = &cancel;
    dwFlags.vt = VT_I4;
    dwFlags.lVal = static_cast<LONG>(flags);
    bstrContext.vt = VT_BSTR;
    bstrContext.bstrVal = SysAllocString(context.c_str());
    bstrUrl.vt = VT_BSTR;
    bstrUrl.bstrVal = SysAllocString(url.c_str());
    Fire(DISPID_NEWWINDOW3, {ppDisp, pCancel, dwFlags, bstrContext, bstrUrl});
    SysFreeString(bstrContext.bstrVal);
    SysFreeString(bstrUrl.bstrVal);
    result.cancel = cancel != VARIANT_FALSE;
    return result;
  }
  NewWindowResult NewWindow2(IDispatch* preset = nullptr) {
    NewWindowResult result;
    result.target = preset;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT ppDisp, pCancel;
    ppDisp.vt = VT_BYREF | VT_DISPATCH;
    ppDisp.ppdispVal = &result.target;
    pCancel.vt = VT_BYREF | VT_BOOL;
    pCancel.pboolVal = &cancel;
    Fire(DISPID_NEWWINDOW2, {ppDisp, pCancel});
    result.cancel = cancel != VARIANT_FALSE;
    return result;
  }
  // DocumentComplete(pDisp, URL) for the page (pDisp: this browser).
  void DocumentComplete(const std::wstring& url) {
    VARIANT pDisp, address, urlRef;
    pDisp.vt = VT_DISPATCH;
    pDisp.pdispVal = static_cast<IWebBrowser2*>(this);
    address.vt = VT_BSTR;
    address.bstrVal = SysAllocString(url.c_str());
    urlRef.vt = VT_BYREF | VT_VARIANT;
    urlRef.pvarVal = &address;
    Fire(DISPID_DOCUMENTCOMPLETE, {pDisp, urlRef});
    SysFreeString(address.bstrVal);
  }

  int advises = 0;
  int unadvises = 0;
  HWND hwnd = reinterpret_cast<HWND>(0x1234);
  std::wstring location = L"http://www.news.example/today.html";

 private:
  ~FakeBrowser() override {
    for (auto& [cookie, sink] : sinks_) sink->Release();
    if (document_) document_->Release();
  }
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowser2 || iid == IID_IWebBrowserApp ||
        iid == IID_IWebBrowser) {
      return static_cast<IWebBrowser2*>(this);
    }
    if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
  }

  std::map<DWORD, IDispatch*> sinks_;
  DWORD lastCookie_ = 0;
  IDispatch* document_ = nullptr;
};

}  // namespace dav::testing
