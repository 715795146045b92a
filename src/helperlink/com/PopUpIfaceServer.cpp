#include "helperlink/com/PopUpIfaceServer.h"

#include "helperlink/com/ComMethodTrap.h"
#include "helperlink/com/PopUpIface.h"
#include "platform/win32/ComObject.h"

namespace dav {

namespace {

class PopUpIfaceFactory final : public ComObject<IClassFactory> {
 public:
  explicit PopUpIfaceFactory(PopUpIfaceHost& host) : host_(host) {}

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return TrapComMethod(host_.Errors(), L"Error in cPopUpIface's class factory", [&] {
      const auto created = cPopUpIface::Create(host_);
      const HRESULT hr = created->QueryInterface(iid, object);
      // An object its client never gets must not stay registered (and receive broadcasts).
      if (FAILED(hr) && !created->Id().empty()) host_.EventMessenger().Unregister(created->Id());
      return hr;
    });
  }
  // The program lives on its windows; clients cannot keep it running or end it this way.
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  void* InterfaceFor(REFIID iid) override {
    return iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
  }

  PopUpIfaceHost& host_;
};

}  // namespace

PopUpIfaceServer::PopUpIfaceServer(PopUpIfaceHost& host) : factory_(new PopUpIfaceFactory(host)) {}

PopUpIfaceServer::~PopUpIfaceServer() {
  Withdraw();
  factory_->Release();
}

HRESULT PopUpIfaceServer::Offer() {
  if (cookie_) return S_OK;
  return CoRegisterClassObject(CLSID_cPopUpIface, factory_, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                               &cookie_);
}

void PopUpIfaceServer::Withdraw() {
  if (!cookie_) return;
  CoRevokeClassObject(cookie_);
  cookie_ = 0;
}

}  // namespace dav
