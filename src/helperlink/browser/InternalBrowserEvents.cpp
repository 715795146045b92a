#include "helperlink/browser/InternalBrowserEvents.h"

#include <utility>

#include "engine/history/PopupRequest.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {

// The geometry of the handled request is forgotten however the handling ends.
class PositionerResetAtExit {
 public:
  explicit PositionerResetAtExit(cBrowserPositioner& positioner) : positioner_(positioner) {}
  ~PositionerResetAtExit() { ResetPositioner(positioner_); }
  PositionerResetAtExit(const PositionerResetAtExit&) = delete;
  PositionerResetAtExit& operator=(const PositionerResetAtExit&) = delete;

 private:
  cBrowserPositioner& positioner_;
};

}  // namespace

bool IsBrowserInternalAddress(std::wstring_view url) {
  return url.starts_with(L"http:///") || url.starts_with(L"about:") || url.starts_with(L"res");
}

InternalBrowserEvents::InternalBrowserEvents(InternalBrowserServices services)
    : services_(services) {}

void InternalBrowserEvents::BeforeNavigate2(const BrowserNavigation& navigation, bool& cancel) {
  cancel = true;  // the internal browser never loads anything
  PositionerResetAtExit reset(services_.positioner);
  if (IsBrowserInternalAddress(navigation.url)) return;
  HandlePopup(navigation);
}

void InternalBrowserEvents::HandlePopup(const BrowserNavigation& navigation) {
  cBrowserPositioner& positioner = services_.positioner;
  if (AddToolbarsToRestoredPopups()) positioner.setAllToolBarsVisibility(true);

  PopupRequest request;
  request.browser = kInternetExplorerKind;
  request.url = navigation.url;
  request.flags = navigation.flags;
  request.postData = navigation.postData;
  request.headers = navigation.headers;
  request.height = positioner.lHeight;
  request.width = positioner.lWidth;
  request.left = positioner.lLeft;
  request.top = positioner.lTop;
  request.statusBar = positioner.HasStatusBar;
  request.menuBar = positioner.HasMenuBar;
  request.toolBar = positioner.HasToolbar;

  if (services_.protectedSites.IsProtectedAddress(navigation.url)) {
    services_.opener.OpenSite(request);  // reports its own failures
  } else {
    services_.history.AddPopupToList(RecordOf(std::move(request)));
  }
}

bool InternalBrowserEvents::AddToolbarsToRestoredPopups() const {
  // "Add Toolbars to Restored Pop Ups". A stored value that is not a number is not 1: the pop-up
  // keeps the bars it asked for rather than being lost to the error.
  try {
    return services_.settings.Number(setting::ChkShowToolbars) == 1;
  } catch (const RuntimeError&) {
    return false;
  }
}

}  // namespace dav
