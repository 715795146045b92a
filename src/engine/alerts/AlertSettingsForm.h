#pragma once
// What the "Alert Settings" dialog (frmAlerts) does with the settings, apart from its controls:
// the sound choice and its controls' states, the wave file chosen with "&Browse", and whether the
// alert window shows during a flash. Every change is stored the moment it is made.
#include <functional>
#include <string>

#include "engine/alerts/AlertSettingsRules.h"
#include "engine/alerts/BlockedSound.h"
#include "settings/AppSettings.h"
#include "settings/ProgramValues.h"

namespace dav {

// The default wave file in the data folder.
inline constexpr std::wstring_view kDefaultSoundFile = L"Pop.Wav";

class AlertSettingsForm {
 public:
  using ShortPath = std::function<std::wstring(const std::wstring&)>;
  using FileExists = std::function<bool(const std::wstring&)>;

  // sSoundPath in `values` is the path the dialog shows and "&Browse" changes.
  AlertSettingsForm(AppSettings& settings, ProgramValues& values, ShortPath shortPath, FileExists fileExists);

  // The load's sound choice: "OptSoundIndex" (default 2, the wave file; a stored value that is no
  // choice counts as the default). The caller selects it and runs OptSoundClicked, which stores
  // it, so the first opening stores 2.
  SoundChoice StoredSoundChoice() const;
  // An option button clicked: the choice stored under "OptSoundIndex"; the controls' states.
  SoundControlStates OptSoundClicked(SoundChoice choice);

  // The load's check box state from "chkShowBlockedPopupForm": 1 (its designed state, also for a
  // stored value that is no check state) or 0. A state other than the designed one is stored
  // back, as its click does.
  int LoadShowAlertWindow();
  // The check box clicked: its state (0 or 1) stored.
  void ShowAlertWindowClicked(int checkState);

  // "&Browse" has ended with `fileName` in the open-file dialog (empty when it never held one):
  // an existing file becomes the sound, anything else the default file in the data folder. The
  // short form is kept in sSoundPath and stored under "sSoundPath"; returns it.
  const std::wstring& SoundFileChosen(const std::wstring& fileName);

  const std::wstring& SoundPath() const { return values_.sSoundPath; }

 private:
  AppSettings& settings_;
  ProgramValues& values_;
  ShortPath shortPath_;
  FileExists fileExists_;
};

}  // namespace dav
