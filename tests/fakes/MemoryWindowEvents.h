#pragma once
// Window announcements in memory: the test announces a window or makes a re-check due, as the
// system's message loop would.
#include <utility>

#include "platform/WindowEvents.h"

namespace dav::testing {

class MemoryWindowEvents final : public WindowEvents {
 public:
  bool Start(WindowEventHandlers handlers) override {
    if (refuseStart) return false;
    handlers_ = std::move(handlers);
    started_ = true;
    ++starts;
    return true;
  }
  void Stop() override {
    started_ = false;
    rechecking_ = false;
    handlers_ = {};
  }
  bool Started() const override { return started_; }
  void RecheckEvery(std::uint32_t intervalMs) override {
    rechecking_ = true;
    recheckInterval = intervalMs;
  }
  void StopRechecks() override { rechecking_ = false; }

  bool Rechecking() const { return rechecking_; }

  // The system announces `window` (only while started, as a removed hook calls nothing).
  void Announce(WindowHandle window) {
    if (started_ && handlers_.windowAnnounced) handlers_.windowAnnounced(window);
  }
  // One re-check falls due (only while re-checks run).
  void RecheckDue() {
    if (started_ && rechecking_ && handlers_.recheckDue) handlers_.recheckDue();
  }

  bool refuseStart = false;
  int starts = 0;
  std::uint32_t recheckInterval = 0;

 private:
  WindowEventHandlers handlers_;
  bool started_ = false;
  bool rechecking_ = false;
};

}  // namespace dav::testing
