#pragma once
// What the interface object does for a helper, apart from COM: switching blocking, protecting a
// site and asking whether an address is protected.
#include <functional>
#include <string>
#include <string_view>

#include "helperlink/protected/ProtectedSites.h"
#include "platform/Prompts.h"
#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"

namespace dav {

inline constexpr std::wstring_view kProtectTarnbeckQuestion =
    L"If you protect tarnbeck, the online tests page will no longer be blocked.";
inline constexpr std::wstring_view kTarnbeckSiteName = L"tarnbeck";

// The Blocking put: when `bOn` differs from gBlockingArmed, sets it, stores "BlockingArmed" and
// broadcasts "BlockingStatusChanged". Returns whether it changed; an equal value does nothing.
bool PutBlocking(bool bOn, ProgramValues& values, AppSettings& settings,
                 const std::function<void(std::wstring_view)>& broadcast);

// sURL becomes the lower-case site name of the address. Protecting "tarnbeck" asks first (Cancel
// adds nothing); an empty name or one already in the list (exactly equal) adds nothing, and a name
// that could not be saved as one line of the list file is refused with a message. An added
// entry goes to the collection and the list box, and the list file is written at once. True when
// an entry was added.
bool AddToProtectedSites(std::wstring& sURL, ProtectedSites& sites, Prompts& prompts,
                         std::wstring_view appTitle);

// Whether the address contains a protected entry, with the same test as the watcher's.
bool IsSiteProtected(std::wstring_view sURL, const ProtectedSites& sites);

}  // namespace dav
