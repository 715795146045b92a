/*
 * Stands in for the sound output in tests: each beep and each wave file request is appended, in
 * call order, to a public list that a test reads back.
 */
#pragma once
// Records the sounds the program asks for instead of making them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/alerts/SoundOutput.h"

namespace dav::testing {

class RecordingSoundOutput final : public SoundOutput {
 public:
  struct BeepCall {
    std::uint32_t frequency;
    std::uint32_t duration;
    // Defaulted equality lets a test compare a whole list of beeps with one expected list.
    bool operator==(const BeepCall&) const = default;
  };

  void Beep(std::uint32_t frequencyHertz, std::uint32_t durationMilliseconds) override {
    beeps.push_back({frequencyHertz, durationMilliseconds});
  }
  void PlayWaveFileAsync(std::wstring_view path) override { waves.emplace_back(path); }

  std::vector<BeepCall> beeps;
  std::vector<std::wstring> waves;
};

}  // namespace dav::testing
