#include "engine/watcher/AdvancedSettingsForm.h"

#include "engine/watcher/WatcherSettings.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {
constexpr int kChecked = 1;
constexpr int kUnchecked = 0;

int CheckStateOf(int state) { return state == kChecked ? kChecked : kUnchecked; }
}  // namespace

AdvancedSettingsForm::AdvancedSettingsForm(AppSettings& settings, CurrentWatcher watcher)
    : settings_(settings), watcher_(std::move(watcher)) {}

int AdvancedSettingsForm::Stored(const SettingKey& key) const {
  try {
    const int stored = settings_.CheckState(key);
    if (stored == kChecked || stored == kUnchecked) return stored;
  } catch (const RuntimeError&) {
    // no number: the designed state
  }
  return kChecked;
}

int AdvancedSettingsForm::StoredAllowFirstWindow() const { return Stored(setting::ChkAllowFirstWindow); }
int AdvancedSettingsForm::StoredAcceleratedKilling() const { return Stored(setting::ChkAcceleratedKilling); }

void AdvancedSettingsForm::AcceleratedKillingClicked(int checkState) {
  settings_.Save(setting::ChkAcceleratedKilling, CheckStateOf(checkState));
  if (cKillByHandle* watcher = watcher_ ? watcher_() : nullptr) {
    watcher->AcceleratedKilling(ReadTruthOrDefault(settings_.Store(), setting::ChkAcceleratedKilling));
  }
}

void AdvancedSettingsForm::AllowFirstWindowClicked(int checkState) {
  settings_.Save(setting::ChkAllowFirstWindow, CheckStateOf(checkState));
  if (cKillByHandle* watcher = watcher_ ? watcher_() : nullptr) {
    watcher->AllowFirstWindow(checkState == kChecked);
  }
}

}  // namespace dav
