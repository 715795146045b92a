#pragma once
// The main window's Netscape watcher: arming it when blocking or the Netscape option changes, and
// running its pass on the blocking timer's tick and, with instant blocking, as soon as the system
// announces a window the watcher would look at. The announcements close most pop-ups before the
// next tick; the tick's pass, which runs on every tick either way, bounds the life of any window
// they miss to one tick.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/watcher/KillByHandle.h"
#include "platform/WindowEvents.h"
#include "settings/ProgramValues.h"

namespace dav {

class NetscapeWatch {
 public:
  // How often a window announced before it was ready is looked at again, and for how long.
  static constexpr std::uint32_t kRecheckIntervalMs = 2;
  static constexpr std::uint32_t kRecheckLimitMs = 1000;

  // `events` (may be null: the tick alone) announces new windows; it must outlive the watch.
  NetscapeWatch(WatcherServices services, ProgramValues& values, WindowEvents* events = nullptr);
  ~NetscapeWatch();
  NetscapeWatch(const NetscapeWatch&) = delete;
  NetscapeWatch& operator=(const NetscapeWatch&) = delete;

  // The arming step of ApplyBlockingState. With "chkNetscapeNavigator" checked and blocking
  // armed: a new watcher replaces the previous one (accelerated from "chkAcceleratedKilling",
  // class "MozillaWindowClass", a fresh snapshot of the open windows), gNetscapeWatchActive
  // becomes true, and the window announcements run unless "InstantBlocking" is 0. Otherwise
  // gNetscapeWatchActive becomes false, the announcements stop and the watcher is left as it is.
  void ArmNetscapeWatcher();

  // The blocking timer's share: one pass while gNetscapeWatchActive is true, with or without the
  // announcements. A tick that arrives while a pass waits for an address (the wait runs the
  // message loop) starts no second pass.
  void RunPassOnTick();

  // Stops the window announcements (the program ends); the tick goes on as before.
  void StopInstantBlocking();
  bool InstantBlockingRuns() const { return events_ != nullptr && events_->Started(); }

  // The current watcher (for the advanced settings), or null before the first arming.
  cKillByHandle* NetscapeKiller() const { return netscapeKiller_.get(); }

 private:
  struct WaitingWindow {
    WindowHandle window;
    std::uint32_t since;  // tick count when it was first announced
  };

  void StartInstantBlocking();
  void WindowAnnounced(WindowHandle window);
  void RecheckWaitingWindows();
  // Caption set and shown: what the pass sees of it now is what it will be.
  bool ReadyToJudge(WindowHandle window) const;
  // One pass, unless one is under way: then, for an announced window, one more runs right after
  // it.
  void RunPass(bool forAnnouncedWindow);

  WatcherServices services_;
  ProgramValues& values_;
  WindowEvents* events_;
  // Shared so that a pass keeps its watcher alive when a re-arming inside the pass replaces it.
  std::shared_ptr<cKillByHandle> netscapeKiller_;
  bool passUnderWay_ = false;
  bool passAsked_ = false;  // a window was announced while a pass was under way
  std::vector<WaitingWindow> waiting_;
};

}  // namespace dav
