#pragma once
// The sound that announces a blocked pop-up, as chosen in the "Alert Settings" dialog: nothing, a
// speaker beep, or the wave file sSoundPath. Nothing stored means no sound.
#include <functional>
#include <string>

#include "engine/alerts/SoundOutput.h"
#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"

namespace dav {

// The stored sound choice ("optSoundIndex").
enum class SoundChoice { None = 0, Beep = 1, WaveFile = 2 };

inline constexpr std::uint32_t kBeepFrequencyHertz = 800;
inline constexpr std::uint32_t kBeepMilliseconds = 350;

class BlockedSound {
 public:
  // shortPath: the short (8.3) form of a path, the path itself when there is none.
  using ShortPath = std::function<std::wstring(const std::wstring&)>;

  BlockedSound(const AppSettings& settings, const ProgramValues& values, SoundOutput& sound,
               ShortPath shortPath);

  // Plays the stored choice; a choice that is not a number, or any other number, plays nothing.
  void PlayBlockedSound();

 private:
  const AppSettings& settings_;
  const ProgramValues& values_;
  SoundOutput& sound_;
  ShortPath shortPath_;
};

}  // namespace dav
