#include "engine/alerts/BlockedSound.h"

#include "platform/errors/RuntimeError.h"

namespace dav {

BlockedSound::BlockedSound(const AppSettings& settings, const ProgramValues& values,
                           SoundOutput& sound, ShortPath shortPath)
    : settings_(settings), values_(values), sound_(sound), shortPath_(std::move(shortPath)) {}

void BlockedSound::PlayBlockedSound() {
  double choice = 0;
  try {
    choice = settings_.Number(setting::OptSoundIndexForAlert);
  } catch (const RuntimeError&) {
    return;  // not a number: no sound
  }
  if (choice == static_cast<double>(SoundChoice::Beep)) {
    sound_.Beep(kBeepFrequencyHertz, kBeepMilliseconds);
  } else if (choice == static_cast<double>(SoundChoice::WaveFile)) {
    sound_.PlayWaveFileAsync(shortPath_(values_.sSoundPath));
  }
}

}  // namespace dav
