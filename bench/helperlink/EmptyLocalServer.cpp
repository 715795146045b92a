// The baseline: a local server whose object does nothing. Its IDispatch::GetTypeInfoCount is the
// barest cross-process call (standard dispatch marshaling). Runs until the benchmark sets the stop
// event, two minutes at most.
#include <windows.h>
#include <ole2.h>

#include "BenchIds.h"

namespace {

// Starts with one reference, held by whoever called new. CreateInstance's QueryInterface raises
// the count to 2, and its Release drops it back to 1, so the caller's reference is the only one
// left. The object deletes itself when the count reaches 0.
class EmptyObject final : public IDispatch {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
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
    // Returns the count it read before the delete, because the members are gone after it.
    if (left == 0) delete this;
    return left;
  }
  // Reports zero type infos. This and the reference counting are the only work the object does, so
  // a call measures little more than the cross-process round trip.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  ULONG references_ = 1;
};

// Its AddRef and Release return fixed numbers and never delete, because the factory is a static
// that lives as long as the process.
class EmptyFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      // No AddRef here, since the factory's count is never tracked.
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* created = new EmptyObject;
    // If QueryInterface fails, the Release below takes the count from 1 to 0, and the new object
    // is deleted.
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (FAILED(OleInitialize(nullptr))) return 1;
  // Static, so it is still alive for every activation request until it is revoked.
  static EmptyFactory factory;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(kEmptyServerClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
    return 1;
  }
  // A manual-reset event with the name the benchmark uses, so either side can create it first and
  // both get the same event.
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kEmptyServerStopEvent);
  const DWORD end = GetTickCount() + 120000;
  while (GetTickCount() < end) {
    // Wakes on the stop event, on any queued input, or every 100 ms to check the two-minute
    // deadline. OleInitialize made this thread single-threaded, so incoming COM calls arrive as
    // messages and must be dispatched here.
    if (MsgWaitForMultipleObjects(1, &stop, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  CoRevokeClassObject(cookie);
  return 0;
}
