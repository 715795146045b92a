#pragma once
// The IUnknown (and, for event sinks, the IDispatch) plumbing that every COM class of the program
// shares: one reference count, the creator holding the first reference; QueryInterface over the
// interfaces the class names in InterfaceFor; deletion at the last Release. A class lists every
// interface it implements as a base: ComObject<_cPopUpIface, IConnectionPointContainer>. Objects
// live on the one user-interface thread, but the count is atomic all the same.
#include <windows.h>
#include <oaidl.h>

#include <atomic>

namespace dav {

template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = InterfaceFor(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;
  // The object as the interface `iid` (IUnknown included), or null when it is not one of its own.
  virtual void* InterfaceFor(REFIID iid) = 0;

 private:
  std::atomic<ULONG> references_{1};
};

// An event sink: a dispatch interface that its source calls only through Invoke, by dispatch id.
// It offers no type information and no names.
template <typename... Interfaces>
class DispatchSink : public ComObject<Interfaces...> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

}  // namespace dav
