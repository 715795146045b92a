#include "helperlink/com/HelperRequests.h"

#include "helperlink/com/HelperMessages.h"
#include "helperlink/protected/ProtectedMatching.h"
#include "helperlink/protected/ProtectedSiteCommands.h"
#include "platform/Text.h"

namespace dav {

bool PutBlocking(bool bOn, ProgramValues& values, AppSettings& settings,
                 const std::function<void(std::wstring_view)>& broadcast) {
  if (bOn == values.gBlockingArmed) return false;
  values.gBlockingArmed = bOn;
  settings.Save(setting::BlockingArmed, bOn);
  if (broadcast) broadcast(kBlockingStatusChangedMessage);
  return true;
}

bool AddToProtectedSites(std::wstring& sURL, ProtectedSites& sites, Prompts& prompts,
                         std::wstring_view appTitle) {
  sURL = ToLower(SiteNameFromURL(sURL));

  if (sURL == kTarnbeckSiteName &&
      prompts.Ask(kProtectTarnbeckQuestion, appTitle, PromptButtons::OkCancel, PromptIcon::None) ==
          PromptAnswer::Cancel) {
    return false;
  }
  if (sURL.empty()) return false;
  if (FindInCollection(sURL, sites.gProtectedTitles(), false) != 0) return false;
  if (RefuseUnsavableEntry(sites, sURL, prompts)) return false;

  sites.Append(sURL);
  sites.Save();
  return true;
}

bool IsSiteProtected(std::wstring_view sURL, const ProtectedSites& sites) {
  return sites.IsProtectedAddress(sURL);
}

}  // namespace dav
