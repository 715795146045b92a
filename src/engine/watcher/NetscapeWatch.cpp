#include "engine/watcher/NetscapeWatch.h"

#include <algorithm>

#include "engine/inspection/BrowserWindowClasses.h"
#include "engine/watcher/WatcherSettings.h"
#include "platform/TickPath.h"
#include "settings/SettingKeys.h"

namespace dav {

namespace {
constexpr std::int32_t kChecked = 1;

class PassFlag {
 public:
  explicit PassFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~PassFlag() { flag_ = false; }
  PassFlag(const PassFlag&) = delete;
  PassFlag& operator=(const PassFlag&) = delete;

 private:
  bool& flag_;
};
}  // namespace

NetscapeWatch::NetscapeWatch(WatcherServices services, ProgramValues& values, WindowEvents* events)
    : services_(std::move(services)), values_(values), events_(events) {}

NetscapeWatch::~NetscapeWatch() { StopInstantBlocking(); }

void NetscapeWatch::ArmNetscapeWatcher() {
  const bool netscapeOptionChecked =
      ReadCheckStateOrDefault(services_.settings, setting::ChkNetscapeNavigator) == kChecked;
  if (!netscapeOptionChecked || !values_.gBlockingArmed) {
    values_.gNetscapeWatchActive = false;
    StopInstantBlocking();
    return;
  }
  netscapeKiller_ = std::make_shared<cKillByHandle>(services_);
  netscapeKiller_->AcceleratedKilling(
      ReadTruthOrDefault(services_.settings, setting::ChkAcceleratedKilling));
  netscapeKiller_->ReInitObj(kMozillaWindowClass, true);
  values_.gNetscapeWatchActive = true;
  if (ReadTruthOrDefault(services_.settings, setting::InstantBlocking)) {
    StartInstantBlocking();
  } else {
    StopInstantBlocking();
  }
}

DAV_TICK_PATH void NetscapeWatch::RunPassOnTick() { RunPass(false); }

void NetscapeWatch::StartInstantBlocking() {
  if (events_ == nullptr || events_->Started()) return;
  events_->Start(WindowEventHandlers{[this](WindowHandle window) { WindowAnnounced(window); },
                                     [this] { RecheckWaitingWindows(); }});
}

void NetscapeWatch::StopInstantBlocking() {
  waiting_.clear();
  if (events_ != nullptr) events_->Stop();
}

void NetscapeWatch::WindowAnnounced(WindowHandle window) {
  if (!values_.gNetscapeWatchActive || !netscapeKiller_) return;
  if (!netscapeKiller_->WouldConsider(window)) return;
  if (ReadyToJudge(window)) {
    RunPass(true);
    return;
  }
  const bool alreadyWaiting = std::any_of(waiting_.begin(), waiting_.end(),
                                          [&](const WaitingWindow& w) { return w.window == window; });
  if (!alreadyWaiting) waiting_.push_back({window, services_.clock.TickCount()});
  events_->RecheckEvery(kRecheckIntervalMs);
}

void NetscapeWatch::RecheckWaitingWindows() {
  bool passDue = false;
  const std::uint32_t now = services_.clock.TickCount();
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                [&](const WaitingWindow& w) {
                                  if (ReadyToJudge(w.window)) {
                                    passDue = true;
                                    return true;
                                  }
                                  // Given up: the next tick judges it as it is.
                                  return static_cast<std::uint32_t>(now - w.since) > kRecheckLimitMs;
                                }),
                 waiting_.end());
  if (waiting_.empty() && events_ != nullptr) events_->StopRechecks();
  if (passDue) RunPass(true);
}

bool NetscapeWatch::ReadyToJudge(WindowHandle window) const {
  return services_.windows.IsVisible(window) && !services_.windows.Caption(window).empty();
}

DAV_TICK_PATH void NetscapeWatch::RunPass(bool forAnnouncedWindow) {
  if (!values_.gNetscapeWatchActive || !netscapeKiller_) return;
  if (passUnderWay_) {
    // Inside an address wait. A tick's pass is simply left out; an announced window is judged
    // once the pass under way has ended.
    if (forAnnouncedWindow) passAsked_ = true;
    return;
  }
  const PassFlag pass(passUnderWay_);
  do {
    passAsked_ = false;
    const std::shared_ptr<cKillByHandle> watcher = netscapeKiller_;
    watcher->RunningLoop();
  } while (passAsked_ && values_.gNetscapeWatchActive && netscapeKiller_);
}

}  // namespace dav
