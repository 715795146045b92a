#include "engine/watcher/NetscapeWatch.h"

#include "engine/inspection/BrowserWindowClasses.h"
#include "engine/watcher/WatcherSettings.h"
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

NetscapeWatch::NetscapeWatch(WatcherServices services, ProgramValues& values)
    : services_(std::move(services)), values_(values) {}

void NetscapeWatch::ArmNetscapeWatcher() {
  const bool netscapeOptionChecked =
      ReadCheckStateOrDefault(services_.settings, setting::ChkNetscapeNavigator) == kChecked;
  if (!netscapeOptionChecked || !values_.gBlockingArmed) {
    values_.gNetscapeWatchActive = false;
    return;
  }
  netscapeKiller_ = std::make_shared<cKillByHandle>(services_);
  netscapeKiller_->AcceleratedKilling(
      ReadTruthOrDefault(services_.settings, setting::ChkAcceleratedKilling));
  netscapeKiller_->ReInitObj(kMozillaWindowClass, true);
  values_.gNetscapeWatchActive = true;
}

void NetscapeWatch::RunPassOnTick() {
  if (!values_.gNetscapeWatchActive || passUnderWay_ || !netscapeKiller_) return;
  const std::shared_ptr<cKillByHandle> watcher = netscapeKiller_;
  const PassFlag pass(passUnderWay_);
  watcher->RunningLoop();
}

}  // namespace dav
