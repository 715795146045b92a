#include "helperlink/com/PopUpIfaceServer.h"

#include "helperlink/com/PopUpIface.h"

namespace dav {

namespace {

class PopUpIfaceFactory final : public IClassFactory {
 public:
  explicit PopUpIfaceFactory(PopUpIfaceHost& host) : host_(host) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return cPopUpIface::Create(host_)->QueryInterface(iid, object);
  }
  // The program lives on its windows; clients cannot keep it running or end it this way.
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  ULONG references_ = 1;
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
