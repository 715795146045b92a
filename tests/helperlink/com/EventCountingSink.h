#pragma once
// An event sink for __cPopUpIface that counts Terminating and BlockingStatusChanged, and can run a
// callback inside an event (as a helper that calls back into the program does).
#include <windows.h>
#include <oaidl.h>

#include <functional>

namespace dav::testing {

class EventCountingSink final : public IDispatch {
 public:
  explicit EventCountingSink(const IID& eventInterface) : eventInterface_(eventInterface) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == eventInterface_) {
      *object = static_cast<IDispatch*>(this);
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
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (failing) return E_FAIL;
    if (member == 1) ++terminating;
    if (member == 3) ++blockingChanged;
    if (onEvent) onEvent(member);
    return S_OK;
  }

  int terminating = 0;
  int blockingChanged = 0;
  bool failing = false;
  std::function<void(DISPID)> onEvent;

 private:
  ULONG references_ = 1;
  IID eventInterface_;
};

}  // namespace dav::testing
