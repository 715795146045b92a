#pragma once
// The two ways the program makes a sound.
#include <cstdint>
#include <string_view>

namespace dav {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // The speaker beep; returns when it has sounded.
  virtual void Beep(std::uint32_t frequencyHertz, std::uint32_t durationMilliseconds) = 0;
  // Starts playing a wave file and returns at once. A missing or unplayable file is the system's
  // business (its default sound or nothing); nothing is reported.
  virtual void PlayWaveFileAsync(std::wstring_view path) = 0;
};

}  // namespace dav
