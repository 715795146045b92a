#pragma once
// Which controls of the "Alert Settings" dialog can be used for a sound choice (EnableSoundControls).
#include "engine/alerts/BlockedSound.h"

namespace dav {

struct SoundControlStates {
  bool testSound = false;  // "&Test Sound"
  bool browse = false;     // "&Browse"
  bool pathLabel = false;  // lblSoundPath
  bool operator==(const SoundControlStates&) const = default;
};

// "&Test Sound" unless there is no sound; "&Browse" and the path only for the wave file.
SoundControlStates EnableSoundControls(SoundChoice choice);

}  // namespace dav
