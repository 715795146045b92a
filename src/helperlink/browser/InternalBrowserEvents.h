#pragma once
// What the main window's internal browser WB1 does with the events of the pop-ups that Internet
// Explorer opens into it: the requested bars and geometry go into the browser positioner, and the
// first navigation is cancelled and becomes either a history entry (browser kind "IE") or, for a
// protected address, a new Internet Explorer window opened at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/history/PopupOpener.h"
#include "engine/history/PopupRecord.h"
#include "engine/positioner/BrowserPositioner.h"
#include "helperlink/protected/ProtectedSites.h"
#include "settings/AppSettings.h"

namespace dav {

// A navigation as the browser announces it, with the values this program uses (the target frame
// and the navigating browser object are not used).
struct BrowserNavigation {
  std::wstring url;
  std::int32_t flags = 0;
  std::wstring postData;  // ANSI bytes as text
  std::wstring headers;
};

struct InternalBrowserServices {
  cBrowserPositioner& positioner;   // m_Positioner
  const AppSettings& settings;      // "chkShowToolbars"
  const ProtectedSites& protectedSites;
  PopupOpener& opener;              // OpenSite
  BlockedPopupSink& history;        // AddPopupToList
};

// True for the control's own empty start location "http:///" and the browser's built-in pages
// ("about:", "res"): exact prefixes, letter case included.
bool IsBrowserInternalAddress(std::wstring_view url);

class InternalBrowserEvents {
 public:
  explicit InternalBrowserEvents(InternalBrowserServices services);

  // The navigation is cancelled (cancel set to true) before anything else happens. The positioner's
  // geometry is reset afterwards, also when handling the pop-up failed.
  void BeforeNavigate2(const BrowserNavigation& navigation, bool& cancel);

  // The window features of the pop-up under way, stored as they come (no height allowance).
  void OnToolBar(bool toolBar) { services_.positioner.HasToolbar = toolBar; }
  void OnMenuBar(bool menuBar) { services_.positioner.HasMenuBar = menuBar; }
  void OnStatusBar(bool statusBar) { services_.positioner.HasStatusBar = statusBar; }
  void WindowSetLeft(std::int32_t left) { services_.positioner.lLeft = left; }
  void WindowSetTop(std::int32_t top) { services_.positioner.lTop = top; }
  void WindowSetWidth(std::int32_t width) { services_.positioner.lWidth = width; }
  void WindowSetHeight(std::int32_t height) { services_.positioner.lHeight = height; }

 private:
  void HandlePopup(const BrowserNavigation& navigation);
  bool AddToolbarsToRestoredPopups() const;

  InternalBrowserServices services_;
};

}  // namespace dav
