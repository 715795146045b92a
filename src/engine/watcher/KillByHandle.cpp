#include "engine/watcher/KillByHandle.h"

#include <algorithm>
#include <limits>

#include "engine/inspection/AddressBarVisibility.h"
#include "engine/inspection/AddressReading.h"
#include "engine/inspection/BrowserWindowClasses.h"
#include "engine/inspection/WindowFacts.h"
#include "engine/watcher/WatcherSettings.h"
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

// Appends a newly found window. A list that had no entries grows to index 1 and keeps 0 at index
// 0 until RemoveDeadWindows drops it.
void AppendFoundWindow(std::vector<WindowHandle>& list, WindowHandle window) {
  if (list.empty()) list.push_back(0);
  list.push_back(window);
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
  const AddressWait wait{services_.windows, services_.clock, services_.runMessageLoop};
  return dav::GetURLFromHandle(wait, targetString_, aHwnd);
}

void cKillByHandle::ReInitObj(std::wstring_view targetString, bool killByClass) {
  killByClass_ = killByClass;
  targetString_ = std::wstring(targetString);
  AllowFirstWindow(ReadTruthOrDefault(services_.settings, setting::ChkAllowFirstWindow));
  knownWindows_ = CollectWindows(knownWindows_);
}

void cKillByHandle::RunningLoop() {
  CountAllowedWindows();
  if (services_.isAllowKeyDown()) {
    ReInitObj(std::wstring(targetString_), killByClass_);
    return;
  }
  if (!killEnabled_) return;
  const HandleList previous = knownWindows_;
  const HandleList current = CollectWindows(previous);
  KillExtraWindows(current, previous);
}

cKillByHandle::HandleList cKillByHandle::CollectWindows(const HandleList& known) {
  return killByClass_ ? GetWindowsByClass(targetString_, known)
                      : GetWindowsByProcess(targetString_, known);
}

bool cKillByHandle::PassesCaptionFilter(std::wstring_view target, WindowHandle window,
                                        bool foundFirst) const {
  if (target != kMozillaWindowClass) return true;
  const std::wstring caption = GetWindowCaption(services_.windows, window);
  const std::wstring_view mark = foundFirst ? kFirstWindowCaptionMark : kLaterWindowCaptionMark;
  return caption.find(mark) != std::wstring::npos;
}

cKillByHandle::HandleList cKillByHandle::GetWindowsByProcess(std::wstring_view fileName,
                                                             const HandleList& known) {
  const WindowSystem& windows = services_.windows;
  WindowHandle window = windows.FindWindowAfter(0, 0, {});
  if (window == 0) return {};
  HandleList found = known;
  for (bool foundFirst = true; window != 0;
       window = windows.FindWindowAfter(0, window, {}), foundFirst = false) {
    if (windows.Parent(window) != 0 || IsInArray(known, window)) continue;
    if (FileNameFromPath(GetProcessPathFromHandle(windows, window)) != fileName) continue;
    if (PassesCaptionFilter(fileName, window, foundFirst)) AppendFoundWindow(found, window);
  }
  knownWindows_ = RemoveDeadWindows(found);
  return knownWindows_;
}

cKillByHandle::HandleList cKillByHandle::RemoveDeadWindows(const HandleList& list) const {
  HandleList alive;
  for (const WindowHandle window : list) {
    if (services_.windows.Exists(window)) alive.push_back(window);
  }
  return alive;
}

cKillByHandle::HandleList cKillByHandle::GetWindowsByClass(std::wstring_view className,
                                                           const HandleList& known) {
  const WindowSystem& windows = services_.windows;
  WindowHandle window = windows.FindWindowAfter(0, 0, className);
  // No window of the class: the known list keeps its stale handles until one appears.
  if (window == 0) return {};
  HandleList found = known;
  for (bool foundFirst = true; window != 0;
       window = windows.FindWindowAfter(0, window, className), foundFirst = false) {
    if (IsInArray(known, window)) continue;
    if (PassesCaptionFilter(className, window, foundFirst)) AppendFoundWindow(found, window);
  }
  knownWindows_ = RemoveDeadWindows(found);
  return knownWindows_;
}

void cKillByHandle::KillExtraWindows(const HandleList& current, const HandleList& previous) {
  if (current.empty()) return;

  // A lone new window lives within the allowance only when it shows its address bar.
  if (current.size() == 1 && windowsAllowed_ > 0) {
    const WindowHandle lone = current.front();
    if (!IsInArray(previous, lone) && (IEHasNoAddressBar(lone) || NNHasNoAddressBar(lone)) &&
        services_.windows.Exists(lone)) {
      KillWindow(lone);
    }
  }

  // Everything beyond the allowance, last entry first.
  const std::ptrdiff_t firstToKill = std::max<std::ptrdiff_t>(windowsAllowed_, 0);
  for (auto index = static_cast<std::ptrdiff_t>(current.size()) - 1; index >= firstToKill;
       --index) {
    KillWindow(current[static_cast<std::size_t>(index)]);
  }
}

void cKillByHandle::KillWindow(WindowHandle window) {
  if (acceleratedKilling_) {
    CloseWindow(window);
    services_.blockedPopups.PopUpWasBlocked();
    return;
  }

  // Reading the address hides the window; a protected pop-up is put back where it was.
  const std::optional<WindowRect> placeBeforeReading =
      targetString_ == kMozillaWindowClass ? services_.windows.Bounds(window) : std::nullopt;
  std::wstring url = GetURLFromHandle(window);
  if (services_.isProtectedAddress(url)) {
    if (placeBeforeReading) {
      services_.windows.ShowAtTop(window, *placeBeforeReading);
    }
    return;
  }
  CloseWindow(window);
  services_.blockedPopups.AddPopupToList(NetscapePopupRecord(std::move(url)));
}

void cKillByHandle::CloseWindow(WindowHandle window) { services_.windows.PostClose(window); }

void cKillByHandle::CountAllowedWindows() {
  if (knownWindows_.empty()) return;
  constexpr std::size_t kLargestAllowance = std::numeric_limits<std::int16_t>::max();
  windowsAllowed_ = static_cast<std::int16_t>(std::min(knownWindows_.size(), kLargestAllowance));
}

}  // namespace dav
