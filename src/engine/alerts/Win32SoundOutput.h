#pragma once
// Sounds through the speaker (Beep) and the multimedia library (sndPlaySound).
#include "engine/alerts/SoundOutput.h"

namespace dav {

class Win32SoundOutput final : public SoundOutput {
 public:
  void Beep(std::uint32_t frequencyHertz, std::uint32_t durationMilliseconds) override;
  // The path is handed to sndPlaySoundA in the system's ANSI code page.
  void PlayWaveFileAsync(std::wstring_view path) override;
};

}  // namespace dav
