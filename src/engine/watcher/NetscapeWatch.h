#pragma once
// The main window's Netscape watcher: arming it when blocking or the Netscape option changes, and
// running its pass on the blocking timer's tick.
#include <memory>

#include "engine/watcher/KillByHandle.h"
#include "settings/ProgramValues.h"

namespace dav {

class NetscapeWatch {
 public:
  NetscapeWatch(WatcherServices services, ProgramValues& values);

  // The arming step of ApplyBlockingState. With "chkNetscapeNavigator" checked and blocking
  // armed: a new watcher replaces the previous one (accelerated from "chkAcceleratedKilling",
  // class "MozillaWindowClass", a fresh snapshot of the open windows) and gNetscapeWatchActive
  // becomes true. Otherwise gNetscapeWatchActive becomes false and the watcher is left as it is.
  void ArmNetscapeWatcher();

  // The blocking timer's share: one pass while gNetscapeWatchActive is true. A tick that arrives
  // while a pass waits for an address (the wait runs the message loop) starts no second pass.
  void RunPassOnTick();

  // The current watcher (for the advanced settings), or null before the first arming.
  cKillByHandle* NetscapeKiller() const { return netscapeKiller_.get(); }

 private:
  WatcherServices services_;
  ProgramValues& values_;
  // Shared so that a pass keeps its watcher alive when a re-arming inside the pass replaces it.
  std::shared_ptr<cKillByHandle> netscapeKiller_;
  bool passUnderWay_ = false;
};

}  // namespace dav
