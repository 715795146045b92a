#pragma once
// The helper's link to the running program: its own cPopUpIface object, labelled with the browser
// it serves, connected only while a copy of the program runs (the helper never starts one), and
// dropped when the program announces its end. Every call to the program runs on a worker thread
// of its own (multi-threaded apartment) while the browser's thread waits at most the bound: a
// program that hangs or has gone away costs the browser that bound once and lets the window
// through, and while the call given up on is still outstanding later windows pass at once.
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "browserhelper/NewWindowRule.h"

struct _cPopUpIface;

namespace dav::hook {

inline constexpr DWORD kCallBoundMs = 3000;

// True while a copy of the program runs in this session (its single-instance marker exists).
bool ProgramIsRunning();

// How a link reaches the program's object. Called on the link's own thread only.
class ProgramConnector {
 public:
  virtual ~ProgramConnector() = default;
  // A new object in the program (the caller's reference), or null while none may be had.
  virtual _cPopUpIface* Connect() = 0;
  // The copy last connected to announced its end (Terminating).
  virtual void Ended() = 0;
};

// The copy of the program that runs in this session: only one that shows its main window (COM
// would start another copy for one still starting or on its way out), never the copy that
// announced its end; never one started for the helper.
std::unique_ptr<ProgramConnector> ConnectToRunningCopy();

class ProgramLink {
 public:
  // owner: the text stored through WhoOwnsMe.
  // keys: the allow key's state, read when the window is asked for.
  // boundMs: the longest the browser's thread waits for the program, in each call of this link.
  ProgramLink(std::wstring owner, std::shared_ptr<const KeyState> keys, DWORD boundMs = kCallBoundMs,
              std::unique_ptr<ProgramConnector> connector = ConnectToRunningCopy());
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

}  // namespace dav::hook
