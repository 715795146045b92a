#pragma once
// Internet Explorer through its automation object (IWebBrowser2 of a new "InternetExplorer.
// Application", a local server). COM must be initialised on the calling thread.
#include "engine/history/InternetExplorerApp.h"

namespace dav {

class Win32InternetExplorerLauncher final : public InternetExplorerLauncher {
 public:
  std::unique_ptr<InternetExplorerApp> CreateInternetExplorer() override;
};

}  // namespace dav
