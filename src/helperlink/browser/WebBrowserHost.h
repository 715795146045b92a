#pragma once
// The WebBrowser control WB1 ("SHDocVwCtl.WebBrowser") in a small OLE container of its own: a
// hidden child window of the main window holds it, in-place active and never shown. Its events go
// to a BrowserEventSink. On creation the control goes to its start location "http:///", which its
// own event handling cancels.
#include <windows.h>
#include <exdisp.h>

#include "helperlink/browser/InternalBrowserEvents.h"

namespace dav {

class BrowserEventSink;

class WebBrowserHost {
 public:
  static constexpr wchar_t kStartLocation[] = L"http:///";

  // OLE must be initialised on this thread. Throws RuntimeError (number: the HRESULT) when the
  // control cannot be created or connected.
  WebBrowserHost(HWND parent, InternalBrowserEvents& events);
  ~WebBrowserHost();
  WebBrowserHost(const WebBrowserHost&) = delete;
  WebBrowserHost& operator=(const WebBrowserHost&) = delete;

  // The control's IWebBrowser2, owned by the host.
  IWebBrowser2* Browser() const { return browser_; }
  // The hidden window that holds the control.
  HWND ContainerWindow() const { return container_; }

 private:
  class Site;

  void Connect(InternalBrowserEvents& events);
  void Close();

  HWND container_ = nullptr;
  Site* site_ = nullptr;
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  BrowserEventSink* sink_ = nullptr;
  IConnectionPoint* connectionPoint_ = nullptr;
  DWORD cookie_ = 0;
};

}  // namespace dav
