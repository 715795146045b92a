#pragma once
// What the "Advanced Settings" dialog (frmAdvancedSettings) does with the Netscape watcher's two
// options: "Accelerated Killing" ("chkAcceleratedKilling") and "Don't Close First Browser"
// ("chkAllowFirstWindow"). A click is stored and applied to the running watcher at once; a
// watcher armed later reads both settings itself.
#include <functional>

#include "engine/watcher/KillByHandle.h"
#include "settings/AppSettings.h"

namespace dav {

class AdvancedSettingsForm {
 public:
  // The main window's current watcher (NetscapeKiller), null while none was ever armed.
  using CurrentWatcher = std::function<cKillByHandle*()>;

  AdvancedSettingsForm(AppSettings& settings, CurrentWatcher watcher);

  // A box's state at load: the stored one (default 1, checked as designed; a stored value that is
  // no check state counts as the default). Load "Don't Close First Browser" first; a state other
  // than the designed one runs the box's click, as the load of the box does.
  int StoredAllowFirstWindow() const;
  int StoredAcceleratedKilling() const;

  // "Accelerated Killing" clicked: the state stored, then the running watcher's AcceleratedKilling
  // set from the setting read back.
  void AcceleratedKillingClicked(int checkState);
  // "Don't Close First Browser" clicked: the state stored, then the running watcher's
  // AllowFirstWindow set (true when checked).
  void AllowFirstWindowClicked(int checkState);

 private:
  int Stored(const SettingKey& key) const;

  AppSettings& settings_;
  CurrentWatcher watcher_;
};

}  // namespace dav
