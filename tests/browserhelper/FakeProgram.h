#pragma once
// The program as the helper's link sees it, played by the tests in this process: a cPopUpIface
// object with its event connection point, whose answers (blocking, the protected list and how long
// the list takes to answer) the test sets, and which may keep the helper's event sink after
// Unadvise, as the program does while it lets go of its proxies on a thread of its own. The link
// calls it from its own thread, the test reads it from its own.
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <olectl.h>
#include <oleauto.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DavOdAveduze_h.h"
#include "browserhelper/BrowserHook.h"
#include "browserhelper/ProgramLink.h"
#include "platform/win32/ComObject.h"

namespace dav::testing {

class FakeProgram final : public ComObject<_cPopUpIface, IConnectionPointContainer, IConnectionPoint> {
 public:
  // internalBrowser: what InternalBrowser hands out (kept).
  explicit FakeProgram(IWebBrowser2* internalBrowser) : internal_(internalBrowser) { internal_->AddRef(); }

  std::atomic<bool> blocking{true};
  std::atomic<bool> isProtected{false};
  // When set: IsSiteProtected answers at this moment (QueryPerformanceCounter), read as the call
  // starts, not earlier.
  std::atomic<long long> protectedAnswerAt{0};
  // While set, IsSiteProtected does not answer.
  std::atomic<bool> holdProtectedList{false};
  // So many calls of IsSiteProtected fail as a call to a program that has gone does.
  std::atomic<int> protectedListFailures{0};
  std::atomic<bool> keepSinksAfterUnadvise{false};

  std::atomic<int> connections{0};
  std::atomic<int> unregisters{0};
  std::atomic<int> protectedAsks{0};

  // The helper's event sinks this program holds (advised, or kept after Unadvise).
  std::size_t SinksHeld() {
    std::lock_guard guard(lock_);
    return sinks_.size() + kept_.size();
  }
  // Lets go of the sinks kept after Unadvise.
  void LetGoOfKeptSinks() {
    std::vector<IDispatch*> kept;
    {
      std::lock_guard guard(lock_);
      kept.swap(kept_);
    }
    for (IDispatch* sink : kept) sink->Release();
  }

  // IDispatch: the link calls the interface's own members only.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // _cPopUpIface
  STDMETHODIMP get_WhoOwnsMe(BSTR* result) override {
    std::lock_guard guard(lock_);
    *result = SysAllocString(owner_.c_str());
    return S_OK;
  }
  STDMETHODIMP put_WhoOwnsMe(BSTR* owner) override {
    std::lock_guard guard(lock_);
    owner_ = owner && *owner ? *owner : L"";
    return S_OK;
  }
  STDMETHODIMP get_sID(BSTR* result) override {
    *result = SysAllocString(L"k1");
    return S_OK;
  }
  STDMETHODIMP get_Blocking(VARIANT_BOOL* result) override {
    *result = blocking ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_Blocking(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP SendMessage(BSTR*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP UnRegisterMe(VARIANT_BOOL* result) override {
    ++unregisters;
    *result = VARIANT_TRUE;
    return S_OK;
  }
  STDMETHODIMP put_PlaySounds(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_PlaySounds(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP ShowInterface(short*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP AddToProtectedSites(BSTR*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP get_InternalBrowser(IWebBrowser2** result) override {
    *result = internal_;
    internal_->AddRef();
    return S_OK;
  }
  STDMETHODIMP QuitProgram(VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP IsSiteProtected(BSTR*, VARIANT_BOOL* result) override {
    ++protectedAsks;
    if (protectedListFailures > 0) {
      --protectedListFailures;
      return HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    }
    WaitForTheAnswer();
    *result = isProtected ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    *point = nullptr;
    if (iid != DIID___cPopUpIface) return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  // IConnectionPoint
  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    *iid = DIID___cPopUpIface;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    *container = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events)))) return CONNECT_E_CANNOTCONNECT;
    std::lock_guard guard(lock_);
    sinks_[++lastCookie_] = events;
    *cookie = lastCookie_;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    IDispatch* sink = nullptr;
    {
      std::lock_guard guard(lock_);
      const auto it = sinks_.find(cookie);
      if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
      sink = it->second;
      sinks_.erase(it);
      if (keepSinksAfterUnadvise) {
        kept_.push_back(sink);
        return S_OK;
      }
    }
    sink->Release();
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

 private:
  ~FakeProgram() override {
    for (auto& [cookie, sink] : sinks_) sink->Release();
    for (IDispatch* sink : kept_) sink->Release();
    internal_->Release();
  }
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__cPopUpIface) return static_cast<_cPopUpIface*>(this);
    if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
  }
  void WaitForTheAnswer() const {
    while (holdProtectedList) Sleep(1);
    const long long at = protectedAnswerAt;
    if (at == 0) return;
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    for (;;) {
      QueryPerformanceCounter(&now);
      const long long left = at - now.QuadPart;
      if (left <= 0) return;
      // Sleeps while more than two milliseconds are left, then spins to the moment.
      if (left > frequency.QuadPart / 500) {
        Sleep(1);
      } else {
        YieldProcessor();
      }
    }
  }

  IWebBrowser2* internal_;
  std::mutex lock_;
  std::wstring owner_;
  std::map<DWORD, IDispatch*> sinks_;
  std::vector<IDispatch*> kept_;
  DWORD lastCookie_ = 0;
};

// A link's way to the fake program: every connection gets the same object.
class FakeConnector final : public hook::ProgramConnector {
 public:
  explicit FakeConnector(FakeProgram* program) : program_(program) { program_->AddRef(); }
  ~FakeConnector() override { program_->Release(); }
  _cPopUpIface* Connect() override {
    ++program_->connections;
    program_->AddRef();
    return program_;
  }
  void Ended() override {}

 private:
  FakeProgram* program_;
};

inline hook::BrowserHook::ConnectorFactory ConnectorTo(FakeProgram* program) {
  program->AddRef();
  std::shared_ptr<FakeProgram> held(program, [](FakeProgram* p) { p->Release(); });
  return [held] { return std::make_unique<FakeConnector>(held.get()); };
}

}  // namespace dav::testing
