#pragma once
// frmAdvancedSettings, "Advanced Settings": the Netscape watcher's "Accelerated Killing" and
// "Don't Close First Browser". Modal over the main window; a click is stored and reaches the
// running watcher at once, so "&Done", Escape and the close box all just close it.
#include <windows.h>

#include "engine/watcher/AdvancedSettingsForm.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

class frmAdvancedSettings final : public DialogBase {
 public:
  frmAdvancedSettings(AppSettings& settings, AdvancedSettingsForm::CurrentWatcher watcher, ErrorReporter* errors);

  // Modal over `owner`; returns when the user has closed it.
  void Show(HINSTANCE instance, HWND owner);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  AdvancedSettingsForm form_;
};

}  // namespace dav::ui
