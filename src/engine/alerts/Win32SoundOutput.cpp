#include "engine/alerts/Win32SoundOutput.h"

#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "platform/win32/AnsiText.h"

namespace dav {

void Win32SoundOutput::Beep(std::uint32_t frequencyHertz, std::uint32_t durationMilliseconds) {
  ::Beep(frequencyHertz, durationMilliseconds);
}

void Win32SoundOutput::PlayWaveFileAsync(std::wstring_view path) {
  const std::string file = WideToAnsi(path);
  sndPlaySoundA(file.c_str(), SND_ASYNC);
}

}  // namespace dav
