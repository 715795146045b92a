/*
 * The settings logic behind the pop-up alert options: the sound choice, the show-window check box
 * and the chosen sound file. It reads and writes through the AppSettings and ProgramValues passed
 * by reference, and takes the short-path and file-existence checks as injected functions. Stored
 * values that are missing, not numbers or out of range fall back to defaults instead of failing.
 */
#include "engine/alerts/AlertSettingsForm.h"

#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {
// Stored check-box states; the methods below fold any other state into one of these two.
constexpr int kChecked = 1;
constexpr int kUnchecked = 0;
}  // namespace

AlertSettingsForm::AlertSettingsForm(AppSettings& settings, ProgramValues& values, ShortPath shortPath,
                                     FileExists fileExists)
    : settings_(settings), values_(values), shortPath_(std::move(shortPath)), fileExists_(std::move(fileExists)) {}

// A RuntimeError means no number was stored. Stored values below None or above WaveFile also give
// WaveFile.
SoundChoice AlertSettingsForm::StoredSoundChoice() const {
  int stored = static_cast<int>(SoundChoice::WaveFile);
  try {
    stored = settings_.Whole(setting::OptSoundIndex);
  } catch (const RuntimeError&) {
    // no number: the default
  }
  if (stored < static_cast<int>(SoundChoice::None) || stored > static_cast<int>(SoundChoice::WaveFile)) {
    return SoundChoice::WaveFile;
  }
  return static_cast<SoundChoice>(stored);
}

SoundControlStates AlertSettingsForm::OptSoundClicked(SoundChoice choice) {
  // Saves first, then returns the control states for the new choice.
  settings_.Save(setting::OptSoundIndex, static_cast<int>(choice));
  return EnableSoundControls(choice);
}

// Any nonzero or unreadable state loads as checked. A stored 0 is written back as 0 through
// ShowAlertWindowClicked before returning.
int AlertSettingsForm::LoadShowAlertWindow() {
  int stored = kChecked;
  try {
    stored = settings_.CheckState(setting::ChkShowBlockedPopupForm);
  } catch (const RuntimeError&) {
    // no number: the designed state
  }
  if (stored != kUnchecked) return kChecked;
  ShowAlertWindowClicked(kUnchecked);
  return kUnchecked;
}

void AlertSettingsForm::ShowAlertWindowClicked(int checkState) {
  // Only 1 saves as checked; any other state, such as a grayed 2, saves as 0.
  settings_.Save(setting::ChkShowBlockedPopupForm, checkState == kChecked ? kChecked : kUnchecked);
}

const std::wstring& AlertSettingsForm::SoundFileChosen(const std::wstring& fileName) {
  // An empty name or a missing file falls back to the default sound under sInfoPath. The short
  // form of the path goes to values_ and the settings, and the returned reference points into
  // values_, so a later call changes it.
  std::wstring path = !fileName.empty() && fileExists_(fileName)
                          ? fileName
                          : values_.sInfoPath + std::wstring(kDefaultSoundFile);
  values_.sSoundPath = shortPath_(path);
  settings_.Save(setting::SSoundPath, values_.sSoundPath);
  return values_.sSoundPath;
}

}  // namespace dav
