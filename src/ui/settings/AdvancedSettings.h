#pragma once
// frmAdvancedSettings, "Advanced Settings": the Netscape watcher's "Accelerated Killing" and
// "Don't Close First Browser". Modeless, owned by the main window; a click is stored and reaches
// the running watcher at once, so "&Done", Escape and the close box all just close it.
#include <windows.h>

#include "engine/watcher/AdvancedSettingsForm.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

class frmAdvancedSettings final : public DialogBase {
 public:
  frmAdvancedSettings(AppSettings& settings, AdvancedSettingsForm::CurrentWatcher watcher, ErrorReporter* errors);

  // Opens it owned by `owner`, or brings the open one forward; returns at once.
  void Show(HINSTANCE instance, HWND owner);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  AdvancedSettingsForm form_;
};

}  // namespace dav::ui
