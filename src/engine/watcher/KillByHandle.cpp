#include "engine/watcher/KillByHandle.h"

#include <algorithm>
#include <limits>

#include "engine/inspection/AddressBarVisibility.h"
#include "engine/inspection/AddressReading.h"
#include "engine/inspection/BrowserWindowClasses.h"
#include "engine/inspection/WindowFacts.h"
#include "engine/watcher/WatcherSettings.h"
#include "platform/Text.h"
#include "platform/TickPath.h"
#include "settings/SettingKeys.h"

namespace dav {

namespace {

// Captions that mark a Netscape browser window: the first window of the class found must carry
// the first text, every later one the second.
constexpr std::wstring_view kFirstWindowCaptionMark = L"Netscape";
constexpr std::wstring_view kLaterWindowCaptionMark = L"Netscape 6";

bool IsInArray(const std::vector<WindowHandle>& list, WindowHandle window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

PopupRecord NetscapePopupRecord(std::wstring url) {
  PopupRecord record;
  record.browser = L"NN";
  record.url = std::move(url);
  record.flags = L"0";
  record.height = L"0";
  record.width = L"0";
  record.left = L"0";
  record.top = L"0";
  record.statusBar = L"True";
  record.menuBar = L"True";
  record.toolBar = L"True";
  return record;
}

}  // namespace

cKillByHandle::cKillByHandle(WatcherServices services) : services_(std::move(services)) {}

void cKillByHandle::AllowFirstWindow(bool value) {
  allowFirstWindow_ = value;
  if (value && knownWindows_.empty()) windowsAllowed_ = 1;
}

bool cKillByHandle::IEHasNoAddressBar(WindowHandle lmainhwnd) const {
  return dav::IEHasNoAddressBar(services_.windows, lmainhwnd);
}

bool cKillByHandle::NNHasNoAddressBar(WindowHandle lmainhwnd) const {
  return dav::NNHasNoAddressBar(services_.windows, lmainhwnd);
}

std::wstring cKillByHandle::GetURLFromHandle(WindowHandle aHwnd) {
  const AddressWait wait{services_.windows, services_.clock, services_.runMessageLoop,
                         services_.waitForMessages};
  return dav::GetURLFromHandle(wait, targetString_, aHwnd);
}

void cKillByHandle::ReInitObj(std::wstring_view targetString, bool killByClass) {
  killByClass_ = killByClass;
  targetString_ = std::wstring(targetString);
  AllowFirstWindow(ReadTruthOrDefault(services_.settings, setting::ChkAllowFirstWindow));
  HandleList current;
  if (CollectWindows(knownWindows_, current)) {
    knownWindows_ = std::move(current);
  } else {
    knownWindows_.clear();
  }
}

DAV_TICK_PATH void cKillByHandle::RunningLoop() {
  CountAllowedWindows();
  if (services_.isAllowKeyDown()) {
    ReInitObj(std::wstring(targetString_), killByClass_);
    return;
  }
  if (!killEnabled_) return;
  // The known list as it stood before this pass; it stays the known list when no window of the
  // target exists (stale handles and all, until a later pass finds one).
  HandleList previous = std::move(knownWindows_);
  HandleList current;
  if (!CollectWindows(previous, current)) {
    knownWindows_ = std::move(previous);
    return;
  }
  knownWindows_ = std::move(current);
  KillExtraWindows(previous);
}

bool cKillByHandle::WouldConsider(WindowHandle window) const {
  const WindowSystem& windows = services_.windows;
  if (killByClass_) return EqualsNoCase(windows.ClassName(window), targetString_);
  return windows.Parent(window) == 0 &&
         FileNameFromPath(GetProcessPathFromHandle(windows, window)) == targetString_;
}

DAV_TICK_PATH bool cKillByHandle::CollectWindows(const HandleList& known, HandleList& current) {
  return killByClass_ ? GetWindowsByClass(targetString_, known, current)
                      : GetWindowsByProcess(targetString_, known, current);
}

bool cKillByHandle::PassesCaptionFilter(std::wstring_view target, WindowHandle window,
                                        bool foundFirst) const {
  if (target != kMozillaWindowClass) return true;
  const std::wstring caption = GetWindowCaption(services_.windows, window);
  const std::wstring_view mark = foundFirst ? kFirstWindowCaptionMark : kLaterWindowCaptionMark;
  return caption.find(mark) != std::wstring::npos;
}

bool cKillByHandle::GetWindowsByProcess(std::wstring_view fileName, const HandleList& known,
                                        HandleList& current) {
  const WindowSystem& windows = services_.windows;
  return Collect(
      known, current, [&](WindowHandle after) { return windows.FindWindowAfter(0, after, {}); },
      [&](WindowHandle window, bool foundFirst) {
        return windows.Parent(window) == 0 &&
               FileNameFromPath(GetProcessPathFromHandle(windows, window)) == fileName &&
               PassesCaptionFilter(fileName, window, foundFirst);
      });
}

DAV_TICK_PATH bool cKillByHandle::GetWindowsByClass(std::wstring_view className, const HandleList& known,
                                                    HandleList& current) {
  const WindowSystem& windows = services_.windows;
  return Collect(
      known, current,
      [&](WindowHandle after) { return windows.FindWindowAfter(0, after, className); },
      [&](WindowHandle window, bool foundFirst) {
        return PassesCaptionFilter(className, window, foundFirst);
      });
}

// A window the enumeration just returned exists: only known windows the enumeration did not meet
// (gone, or missed because a window vanished under the walk) are asked whether they still exist.
template <typename Next, typename IsCandidate>
DAV_TICK_PATH bool cKillByHandle::Collect(const HandleList& known, HandleList& current, Next next,
                                          IsCandidate isCandidate) {
  WindowHandle window = next(0);
  if (window == 0) {
    closingWindows_.clear();
    return false;
  }
  std::vector<bool> knownMet(known.size(), false);
  std::vector<bool> closingMet(closingWindows_.size(), false);
  HandleList found;
  for (bool foundFirst = true; window != 0; window = next(window), foundFirst = false) {
    const auto knownAt = std::find(known.begin(), known.end(), window);
    if (knownAt != known.end()) {
      knownMet[static_cast<std::size_t>(knownAt - known.begin())] = true;
      continue;
    }
    const auto closingAt = std::find(closingWindows_.begin(), closingWindows_.end(), window);
    if (closingAt != closingWindows_.end()) {
      closingMet[static_cast<std::size_t>(closingAt - closingWindows_.begin())] = true;
      continue;
    }
    if (isCandidate(window, foundFirst)) found.push_back(window);
  }

  current.clear();
  current.reserve(known.size() + found.size());
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (knownMet[i] || services_.windows.Exists(known[i])) current.push_back(known[i]);
  }
  current.insert(current.end(), found.begin(), found.end());

  HandleList stillClosing;
  for (std::size_t i = 0; i < closingWindows_.size(); ++i) {
    if (closingMet[i] || services_.windows.Exists(closingWindows_[i])) {
      stillClosing.push_back(closingWindows_[i]);
    }
  }
  closingWindows_ = std::move(stillClosing);
  return true;
}

DAV_TICK_PATH void cKillByHandle::KillExtraWindows(const HandleList& previous) {
  if (knownWindows_.empty()) return;
  HandleList doomed;

  // A lone new window lives within the allowance only when it shows its address bar.
  if (knownWindows_.size() == 1 && windowsAllowed_ > 0) {
    const WindowHandle lone = knownWindows_.front();
    if (!IsInArray(previous, lone) && (IEHasNoAddressBar(lone) || NNHasNoAddressBar(lone)) &&
        services_.windows.Exists(lone)) {
      doomed.push_back(lone);
    }
  }

  // Everything beyond the allowance, last entry first.
  const std::ptrdiff_t firstToKill = std::max<std::ptrdiff_t>(windowsAllowed_, 0);
  for (auto index = static_cast<std::ptrdiff_t>(knownWindows_.size()) - 1; index >= firstToKill;
       --index) {
    doomed.push_back(knownWindows_[static_cast<std::size_t>(index)]);
  }

  // A window asked to close leaves the known list at once: it takes no place in the next pass's
  // allowance, so a pop-up opened right after it cannot take that place and live.
  for (const WindowHandle window : doomed) {
    if (!KillWindow(window)) continue;
    knownWindows_.erase(std::remove(knownWindows_.begin(), knownWindows_.end(), window),
                        knownWindows_.end());
    if (!IsInArray(closingWindows_, window)) closingWindows_.push_back(window);
  }
}

bool cKillByHandle::KillWindow(WindowHandle window) {
  if (acceleratedKilling_) {
    CloseWindow(window);
    services_.blockedPopups.PopUpWasBlocked();
    return true;
  }

  // Reading the address hides the window; every way out of here closes it or puts it back where
  // it was: a protected pop-up, and one whose reading or protection check failed, come back.
  const std::optional<WindowRect> placeBeforeReading =
      targetString_ == kMozillaWindowClass ? services_.windows.Bounds(window) : std::nullopt;
  const auto putBack = [&] {
    if (placeBeforeReading) services_.windows.ShowAtTop(window, *placeBeforeReading);
  };
  std::wstring url;
  bool isProtected = false;
  try {
    url = GetURLFromHandle(window);
    isProtected = services_.isProtectedAddress(url);
  } catch (...) {
    putBack();
    throw;
  }
  if (isProtected) {
    putBack();
    return false;
  }
  CloseWindow(window);
  services_.blockedPopups.AddPopupToList(NetscapePopupRecord(std::move(url)));
  return true;
}

void cKillByHandle::CloseWindow(WindowHandle window) { services_.windows.PostClose(window); }

DAV_TICK_PATH void cKillByHandle::CountAllowedWindows() {
  if (knownWindows_.empty()) return;
  constexpr std::size_t kLargestAllowance = std::numeric_limits<std::int16_t>::max();
  windowsAllowed_ = static_cast<std::int16_t>(std::min(knownWindows_.size(), kLargestAllowance));
}

}  // namespace dav
