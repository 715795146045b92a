#pragma once
// The Win32 implementations of the platform interfaces.
#include <windows.h>

#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace dav {

class Win32Clock final : public Clock {
 public:
  std::uint32_t TickCount() const override;
  std::wstring NowAsGeneralDateText() const override;
};

class Win32KeyState final : public KeyState {
 public:
  bool IsKeyDown(int virtualKey) const override;
};

// Message boxes owned by a window of the program (or none).
class Win32Prompts final : public Prompts {
 public:
  explicit Win32Prompts(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }
  PromptAnswer Ask(std::wstring_view text, std::wstring_view caption, PromptButtons buttons,
                   PromptIcon icon) override;

 private:
  HWND owner_;
};

class Win32Shell final : public Shell {
 public:
  bool Open(std::wstring_view target) override;
  bool Start(std::wstring_view programPath, std::wstring_view arguments) override;
  bool FileExists(std::wstring_view path) const override;
};

}  // namespace dav
