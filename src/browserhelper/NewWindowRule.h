#pragma once
// Which new browser window the helper stops. The browser asks before it opens a window; the helper
// lets it through unless blocking is on in the running program, the user asked for the window
// (the browser's own flags, the allow key, a second click on the same address) or the address is
// protected. A window that is stopped opens into the program's internal browser instead.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/KeyState.h"
#include "platform/SettingsStore.h"

namespace dav::hook {

// The browser's flags for a new window that the user asked for himself: "Open in New Window",
// a Shift-click, and a window the user allowed in the browser's own pop-up bar.
inline constexpr std::uint32_t kUserRequested = 0x80;  // NWMF_USERREQUESTED
inline constexpr std::uint32_t kUserAllowed = 0x100;   // NWMF_USERALLOWED

// A second attempt to open the same address within this time passes ("Click Twice to Override").
inline constexpr std::uint32_t kTwoClickWindowMs = 5000;

// What the helper reads from the program's settings for each new window.
struct NewWindowSettings {
  int allowKey = 0;       // "lAllowHotKey": a virtual-key code, 0 for none
  bool twoClick = true;   // "TwoClickOverride", else "chkTwoClick" (default 1)
};
NewWindowSettings ReadNewWindowSettings(const SettingsStore& store);

// The program's answers. Nothing means no answer: no copy running, the call failed or it took
// longer than the helper waits. Every such case lets the window through.
class ProgramAnswers {
 public:
  virtual ~ProgramAnswers() = default;
  virtual std::optional<bool> Blocking() = 0;
  virtual std::optional<bool> IsSiteProtected(const std::wstring& address) = 0;
};

enum class Verdict {
  Stop,           // open it into the internal browser
  UserRequested,  // the browser's flags say the user asked for it
  AllowKey,       // the allow key is held
  NoProgram,      // no answer from the program
  BlockingOff,
  SecondClick,    // the two-click override
  Protected,      // the address is protected
};

// Remembers the last stopped address per browser window, for the two-click override.
class TwoClickMemory {
 public:
  // True (and forgotten) when `address` was stopped less than kTwoClickWindowMs before `now`.
  bool IsSecondAttempt(const std::wstring& address, std::uint32_t now);
  void Stopped(const std::wstring& address, std::uint32_t now);

 private:
  std::mutex lock_;
  std::wstring address_;
  std::uint32_t at_ = 0;
  bool held_ = false;
};

struct NewWindowRequest {
  std::wstring address;  // empty when the browser does not name it
  std::uint32_t flags = 0;
};

// The decision, in this order: the browser's flags, the allow key, blocking, the two-click
// override, the protected list. The program is asked only as far as needed.
Verdict Decide(const NewWindowRequest& request, const NewWindowSettings& settings, const KeyState& keys,
               ProgramAnswers& program, TwoClickMemory& memory, std::uint32_t now);

}  // namespace dav::hook
