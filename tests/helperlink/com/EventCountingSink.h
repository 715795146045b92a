#pragma once
// An event sink for __cPopUpIface that counts Terminating and BlockingStatusChanged, and can run a
// callback inside an event (as a helper that calls back into the program does).
#include <windows.h>
#include <oaidl.h>

#include <functional>

#include "platform/win32/ComObject.h"

namespace dav::testing {

class EventCountingSink final : public DispatchSink<IDispatch> {
 public:
  explicit EventCountingSink(const IID& eventInterface) : eventInterface_(eventInterface) {}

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
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == eventInterface_) return static_cast<IDispatch*>(this);
    return nullptr;
  }

  IID eventInterface_;
};

}  // namespace dav::testing
