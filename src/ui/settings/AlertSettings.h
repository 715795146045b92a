#pragma once
// frmAlerts, "Alert Settings": the sound played when a pop-up is blocked (none, a speaker beep or
// a wave file chosen with "&Browse") and whether the alert window flashes. Modeless, owned by the
// main window; every change is stored at once, so "&Done", Escape and the close box all just close
// it.
#include <windows.h>

#include <functional>
#include <string>

#include "engine/alerts/AlertSettingsForm.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

struct AlertSettingsServices {
  AppSettings& settings;
  ProgramValues& values;  // sSoundPath, sInfoPath
  std::function<void()> playBlockedSound;  // PlayBlockedSound, for "&Test Sound"
  AlertSettingsForm::ShortPath shortPath;   // GetShortPath
};

class frmAlerts final : public DialogBase {
 public:
  // The open-file dialog's filter, as the common dialog control spells it.
  static constexpr std::wstring_view kSoundFilter = L"Wave Files (*.wav)|*.wav";

  frmAlerts(AlertSettingsServices services, ErrorReporter* errors);

  // Opens it owned by `owner`, or brings the open one forward; returns at once.
  void Show(HINSTANCE instance, HWND owner);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void OptSound_Click(SoundChoice choice);
  void cmdSetSound_Click();
  void ShowSoundPath();

  AlertSettingsServices services_;
  AlertSettingsForm form_;
  // What the open-file dialog (cdl1) holds: its last choice, kept while this dialog is open.
  std::wstring cdl1FileName_;
};

}  // namespace dav::ui
