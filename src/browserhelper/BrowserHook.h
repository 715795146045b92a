#pragma once
// The browser helper object: Internet Explorer creates one per browser window and hands it the
// window's browser through IObjectWithSite. It listens to the browser's events: a new window is
// stopped (opened into the program's internal browser) or let through; each loaded document goes
// through the ad and web-bug filter.
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "browserhelper/AdPatternList.h"
#include "browserhelper/ModuleUse.h"
#include "browserhelper/ProgramLink.h"
#include "platform/win32/ComObject.h"

namespace dav::hook {

class BrowserEvents;

class BrowserHook final : public ComObject<IObjectWithSite>, private ModuleObject {
 public:
  using ConnectorFactory = std::function<std::unique_ptr<ProgramConnector>()>;

  // boundMs: how long a call to the program may take before the window passes; also the longest
  // SetSite and the last Release wait for the program.
  // connectors: how each site's link reaches the program.
  explicit BrowserHook(DWORD boundMs = kCallBoundMs, ConnectorFactory connectors = ConnectToRunningCopy);

  STDMETHODIMP SetSite(IUnknown* site) override;
  STDMETHODIMP GetSite(REFIID iid, void** site) override;

  // The browser's events (DISPIDs of DWebBrowserEvents2), from the event sink. The helper decides
  // on NewWindow3 alone: every browser it serves raises it for each new window, with the address
  // and the flags that say whether the user asked for the window. NewWindow2, which such a
  // browser may raise for the same window too, is left alone.
  void OnNewWindow3(DISPPARAMS* params);
  void OnDocumentComplete(DISPPARAMS* params);

  ProgramLink* Link() const { return link_.get(); }

 private:
  ~BrowserHook() override;
  void* InterfaceFor(REFIID iid) override;
  void Detach();
  const AdPatternList& Patterns();

  DWORD boundMs_;
  ConnectorFactory connectors_;
  IWebBrowser2* browser_ = nullptr;
  BrowserEvents* events_ = nullptr;
  DWORD cookie_ = 0;
  std::unique_ptr<ProgramLink> link_;
  // The built-in patterns and the list file's, read again when the file changes.
  std::unique_ptr<AdPatternList> patterns_;
  std::filesystem::file_time_type patternsFileTime_{};
  bool patternsFileSeen_ = false;
};

// The data folder beside the DLL ("Files"), with its trailing backslash.
std::wstring HelperDataFolder();
inline constexpr wchar_t kPatternFileName[] = L"AdPatterns.txt";

}  // namespace dav::hook
