#pragma once
// cKillByHandle: remembers which top-level windows of one kind already exist (its known windows)
// and, at every pass, closes each window of that kind that has opened since, beyond the number of
// windows it lets live. Windows are watched by class name or by the file name of their program.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/history/PopupRecord.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/WindowSystem.h"

namespace dav {

// Everything the watcher reaches outside itself.
struct WatcherServices {
  WindowSystem& windows;
  SettingsStore& settings;
  const Clock& clock;
  BlockedPopupSink& blockedPopups;
  // The user holds the allow key now (or pressed it since the previous query).
  std::function<bool()> isAllowKeyDown;
  // The address contains an entry of the protected list.
  std::function<bool(std::wstring_view url)> isProtectedAddress;
  // One turn of the program's message loop: every pending message handled, then back.
  std::function<void()> runMessageLoop;
  // A pause of up to the given milliseconds that ends when a message arrives (empty: none).
  std::function<void(std::uint32_t milliseconds)> waitForMessages = {};
};

class cKillByHandle {
 public:
  explicit cKillByHandle(WatcherServices services);

  // Close at once, without reading the address and without a history entry.
  bool AcceleratedKilling() const { return acceleratedKilling_; }
  void AcceleratedKilling(bool value) { acceleratedKilling_ = value; }

  // False: passes close nothing.
  bool bKillEnabled() const { return killEnabled_; }
  void bKillEnabled(bool value) { killEnabled_ = value; }

  // How many windows, counted from the start of the known list, live in the current pass.
  std::int16_t iWindowsAllowed() const { return windowsAllowed_; }
  void iWindowsAllowed(std::int16_t value) { windowsAllowed_ = value; }

  // A window class name, or a lower-case program file name (see bKillByClass).
  const std::wstring& TargetString() const { return targetString_; }
  void TargetString(std::wstring_view value) { targetString_ = value; }

  bool bKillByClass() const { return killByClass_; }
  void bKillByClass(bool value) { killByClass_ = value; }

  // Setting it to true while no window is known also allows one window (iWindowsAllowed = 1).
  bool AllowFirstWindow() const { return allowFirstWindow_; }
  void AllowFirstWindow(bool value);

  // The windows seen so far, oldest first; a window this watcher asked to close leaves it at once.
  const std::vector<WindowHandle>& KnownWindows() const { return knownWindows_; }

  bool IEHasNoAddressBar(WindowHandle lmainhwnd) const;
  bool NNHasNoAddressBar(WindowHandle lmainhwnd) const;
  // For the target "MozillaWindowClass": hides the window and waits up to about 12 seconds for
  // its address bar to show an address. The empty text for other targets. The caller puts the
  // window back or closes it.
  std::wstring GetURLFromHandle(WindowHandle aHwnd);

  // Sets the target and takes a fresh snapshot of its windows as the known ones; closes nothing.
  void ReInitObj(std::wstring_view targetString, bool killByClass = false);

  // One watching pass.
  void RunningLoop();

  // Whether a pass looks at this window at all: one of the target class (by class), or an
  // unowned window of the target program (by program). Captions are not consulted.
  bool WouldConsider(WindowHandle window) const;

 private:
  using HandleList = std::vector<WindowHandle>;

  // The windows of the target now: the known ones still there (in their order), then the new
  // ones in the order found. False when no window of the target exists at all.
  bool CollectWindows(const HandleList& known, HandleList& current);
  bool GetWindowsByProcess(std::wstring_view fileName, const HandleList& known, HandleList& current);
  bool GetWindowsByClass(std::wstring_view className, const HandleList& known, HandleList& current);
  // Shared by both modes: walks the top-level windows that `next` yields and takes those
  // `isCandidate` accepts.
  template <typename Next, typename IsCandidate>
  bool Collect(const HandleList& known, HandleList& current, Next next, IsCandidate isCandidate);
  void KillExtraWindows(const HandleList& previous);
  // True when the window was asked to close.
  bool KillWindow(WindowHandle window);
  void CloseWindow(WindowHandle window);
  void CountAllowedWindows();
  bool PassesCaptionFilter(std::wstring_view target, WindowHandle window, bool foundFirst) const;

  WatcherServices services_;
  bool allowFirstWindow_ = false;
  bool killByClass_ = false;
  std::wstring targetString_;
  std::int16_t windowsAllowed_ = 0;
  HandleList knownWindows_;
  bool killEnabled_ = true;
  bool acceleratedKilling_ = false;
  // Windows this watcher asked to close that were still there at the last look. They are no longer
  // known (they count in no allowance) and are not taken as new windows while they linger.
  HandleList closingWindows_;
};

}  // namespace dav
