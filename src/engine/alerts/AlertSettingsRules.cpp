#include "engine/alerts/AlertSettingsRules.h"

namespace dav {

SoundControlStates EnableSoundControls(SoundChoice choice) {
  const bool waveFile = choice == SoundChoice::WaveFile;
  return {choice != SoundChoice::None, waveFile, waveFile};
}

}  // namespace dav
