#include "HelperClient.h"

#include <ocidl.h>
#include <oleauto.h>

namespace dav::testing {

namespace {

std::wstring Take(BSTR text) {
  std::wstring taken(text ? text : L"", SysStringLen(text));
  SysFreeString(text);
  return taken;
}

}  // namespace

HelperClient::~HelperClient() {
  Disconnect();
  sink_->Release();
}

HRESULT HelperClient::Connect() {
  HRESULT hr = CoCreateInstance(CLSID_cPopUpIface, nullptr, CLSCTX_LOCAL_SERVER, IID__cPopUpIface,
                                reinterpret_cast<void**>(object_.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) return hr;
  Microsoft::WRL::ComPtr<IConnectionPointContainer> container;
  hr = object_.As(&container);
  if (FAILED(hr)) return hr;
  Microsoft::WRL::ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(DIID___cPopUpIface, &point);
  if (FAILED(hr)) return hr;
  return point->Advise(sink_, &cookie_);
}

void HelperClient::Disconnect() {
  if (!object_) return;
  if (cookie_) {
    Microsoft::WRL::ComPtr<IConnectionPointContainer> container;
    Microsoft::WRL::ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(object_.As(&container)) &&
        SUCCEEDED(container->FindConnectionPoint(DIID___cPopUpIface, &point))) {
      point->Unadvise(cookie_);
    }
    cookie_ = 0;
  }
  object_.Reset();
}

HRESULT HelperClient::SetOwner(const std::wstring& owner) {
  if (!object_) return E_POINTER;
  BSTR text = SysAllocString(owner.c_str());
  const HRESULT hr = object_->put_WhoOwnsMe(&text);
  SysFreeString(text);
  return hr;
}

std::wstring HelperClient::Owner() {
  if (!object_) return L"<not connected>";
  BSTR text = nullptr;
  object_->get_WhoOwnsMe(&text);
  return Take(text);
}

std::wstring HelperClient::Id() {
  if (!object_) return L"<not connected>";
  BSTR text = nullptr;
  object_->get_sID(&text);
  return Take(text);
}

HRESULT HelperClient::Blocking(bool& on) {
  if (!object_) return E_POINTER;
  VARIANT_BOOL value = VARIANT_FALSE;
  const HRESULT hr = object_->get_Blocking(&value);
  on = value != VARIANT_FALSE;
  return hr;
}

HRESULT HelperClient::SetBlocking(bool on) {
  if (!object_) return E_POINTER;
  VARIANT_BOOL value = on ? VARIANT_TRUE : VARIANT_FALSE;
  return object_->put_Blocking(&value);
}

HRESULT HelperClient::AddToProtectedSites(std::wstring& url, bool& added) {
  if (!object_) return E_POINTER;
  BSTR text = SysAllocString(url.c_str());
  VARIANT_BOOL result = VARIANT_FALSE;
  const HRESULT hr = object_->AddToProtectedSites(&text, &result);
  url = Take(text);
  added = result != VARIANT_FALSE;
  return hr;
}

HRESULT HelperClient::IsSiteProtected(const std::wstring& url, bool& isProtected) {
  if (!object_) return E_POINTER;
  BSTR text = SysAllocString(url.c_str());
  VARIANT_BOOL result = VARIANT_FALSE;
  const HRESULT hr = object_->IsSiteProtected(&text, &result);
  SysFreeString(text);
  isProtected = result != VARIANT_FALSE;
  return hr;
}

HRESULT HelperClient::ShowInterface(short tab, bool& shown) {
  if (!object_) return E_POINTER;
  VARIANT_BOOL result = VARIANT_FALSE;
  const HRESULT hr = object_->ShowInterface(&tab, &result);
  shown = result != VARIANT_FALSE;
  return hr;
}

HRESULT HelperClient::InternalBrowser(Microsoft::WRL::ComPtr<IWebBrowser2>& browser) {
  if (!object_) return E_POINTER;
  return object_->get_InternalBrowser(browser.ReleaseAndGetAddressOf());
}

HRESULT HelperClient::UnRegisterMe(bool& done) {
  if (!object_) return E_POINTER;
  VARIANT_BOOL result = VARIANT_FALSE;
  const HRESULT hr = object_->UnRegisterMe(&result);
  done = result != VARIANT_FALSE;
  return hr;
}

HRESULT HelperClient::QuitProgram() {
  if (!object_) return E_POINTER;
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = object_->QuitProgram(&result);
  VariantClear(&result);
  return hr;
}

}  // namespace dav::testing
