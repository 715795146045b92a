#pragma once
// The browser helper object: Internet Explorer creates one per browser window and hands it the
// window's browser through IObjectWithSite. It listens to the browser's events: a new window is
// stopped (opened into the program's internal browser) or let through; each loaded document goes
// through the ad and web-bug filter.
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "browserhelper/AdPatternList.h"
#include "browserhelper/ProgramLink.h"
#include "platform/win32/ComObject.h"

namespace dav::hook {

class BrowserEvents;

class BrowserHook final : public ComObject<IObjectWithSite> {
 public:
  // boundMs: how long a call to the program may take before the window passes.
  explicit BrowserHook(DWORD boundMs = kCallBoundMs);

  STDMETHODIMP SetSite(IUnknown* site) override;
  STDMETHODIMP GetSite(REFIID iid, void** site) override;

  // The browser's events (DISPIDs of DWebBrowserEvents2), from the event sink.
  void OnNewWindow(DISPPARAMS* params, bool third);
  void OnDocumentComplete(DISPPARAMS* params);

  ProgramLink* Link() const { return link_.get(); }

 private:
  ~BrowserHook() override;
  void* InterfaceFor(REFIID iid) override;
  void Detach();
  const AdPatternList& Patterns();

  DWORD boundMs_;
  IWebBrowser2* browser_ = nullptr;
  BrowserEvents* events_ = nullptr;
  DWORD cookie_ = 0;
  std::unique_ptr<ProgramLink> link_;
  bool sawNewWindow3_ = false;
  // The built-in patterns and the list file's, read again when the file changes.
  std::unique_ptr<AdPatternList> patterns_;
  std::filesystem::file_time_type patternsFileTime_{};
  bool patternsFileSeen_ = false;
};

// The data folder beside the DLL ("Files"), with its trailing backslash.
std::wstring HelperDataFolder();
inline constexpr wchar_t kPatternFileName[] = L"AdPatterns.txt";

// Objects and class factory locks alive in this module (DllCanUnloadNow).
long LiveHookObjects();
void LockHookModule(bool lock);

}  // namespace dav::hook
