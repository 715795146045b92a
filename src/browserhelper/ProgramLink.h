#pragma once
// The helper's link to the running program: its own cPopUpIface object, labelled with the browser
// it serves, connected only while a copy of the program runs (the helper never starts one), and
// dropped when the program announces its end. Every call to the program runs on a worker thread
// of its own (multi-threaded apartment) while the browser's thread waits at most kCallBoundMs:
// a program that hangs or has gone away costs the browser that bound once and lets the window
// through, and while such a call is still outstanding later windows pass at once.
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "browserhelper/NewWindowRule.h"

namespace dav::hook {

inline constexpr DWORD kCallBoundMs = 3000;

// True while a copy of the program runs in this session (its single-instance marker exists).
bool ProgramIsRunning();

class ProgramLink {
 public:
  // owner: the text stored through WhoOwnsMe.
  // keys: the allow key's state, read when the window is asked for.
  ProgramLink(std::wstring owner, std::shared_ptr<const KeyState> keys, DWORD boundMs = kCallBoundMs);
  // Unregisters the object in the program and lets it go (within the bound), then ends the worker.
  ~ProgramLink();
  ProgramLink(const ProgramLink&) = delete;
  ProgramLink& operator=(const ProgramLink&) = delete;

  struct Answer {
    Verdict verdict = Verdict::NoProgram;
    IDispatch* internalBrowser = nullptr;  // with Verdict::Stop: the window to open into (owned)
  };
  // The decision for a new window; connects first when a copy of the program runs.
  Answer Decide(const NewWindowRequest& request, const NewWindowSettings& settings, std::uint32_t now);

  // Whether the link holds an object in the program now (for tests and the diagnostics).
  bool Connected() const;

  struct Worker;

 private:
  std::shared_ptr<Worker> worker_;
  DWORD boundMs_;
};

// Threads of the helper still running (a worker waits out a hung call after its link has gone):
// the module must stay loaded while there are any.
long LiveHelperThreads();

}  // namespace dav::hook
