#pragma once
// The test helper: a client that plays the browser helper object. It creates cPopUpIface in the
// running program (COM starts the program when it is not running), sinks the events through the
// connection point, and calls the members as a helper does. Events arrive as calls into this
// thread: the owner must pump messages (WaitUntil does).
#include <windows.h>
#include <exdisp.h>
#include <wrl/client.h>

#include <string>

#include "DavOdAveduze_h.h"
#include "EventCountingSink.h"

namespace dav::testing {

class HelperClient {
 public:
  HelperClient() = default;
  ~HelperClient();
  HelperClient(const HelperClient&) = delete;
  HelperClient& operator=(const HelperClient&) = delete;

  // CoCreateInstance of the class in the program, then Advise of the event sink.
  HRESULT Connect();
  bool Connected() const { return object_ != nullptr; }
  _cPopUpIface* Object() const { return object_.Get(); }
  EventCountingSink& Events() { return *sink_; }

  HRESULT SetOwner(const std::wstring& owner);
  std::wstring Owner();
  std::wstring Id();
  HRESULT Blocking(bool& on);
  HRESULT SetBlocking(bool on);
  HRESULT AddToProtectedSites(std::wstring& url, bool& added);
  HRESULT IsSiteProtected(const std::wstring& url, bool& isProtected);
  HRESULT ShowInterface(short tab, bool& shown);
  HRESULT InternalBrowser(Microsoft::WRL::ComPtr<IWebBrowser2>& browser);
  HRESULT UnRegisterMe(bool& done);
  HRESULT QuitProgram();
  // Unadvise and release (without UnRegisterMe).
  void Disconnect();

 private:
  Microsoft::WRL::ComPtr<_cPopUpIface> object_;
  EventCountingSink* sink_ = new EventCountingSink(DIID___cPopUpIface);
  DWORD cookie_ = 0;
};

}  // namespace dav::testing
