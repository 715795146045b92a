#pragma once
// "/Quit": ends the running copy through its own shutdown path, for an installer that is about to
// replace or remove the program. The new process posts a registered message to the running copy's
// quit window (settings/RunningCopy.h), waits a bounded time for that process to end and for the
// one-copy marker to be free, and ends itself.
#include <windows.h>

#include <string>
#include <string_view>

namespace dav {

// The message a running copy's quit window receives from "/Quit"; the same number in every process
// of the session.
UINT QuitRequestMessage();

// True when the command line holds the word "/Quit" (or "-Quit"), in any case.
bool IsQuitSwitch(std::wstring_view commandLine);

// What identifies a running copy: its quit window's class and its marker's full name; and the
// caption of the main window of a copy older than the quit window (empty: none), which took the
// same request in its main loop.
struct RunningCopyNames {
  std::wstring windowClass;
  std::wstring marker;
  std::wstring olderCopyCaption = {};
};
// The program's own names (settings/RunningCopy.h).
RunningCopyNames ProgramRunningCopyNames();

// True while a process holds the marker `marker` (also when it may not be opened for want of
// rights).
bool IsMarkerHeld(const std::wstring& marker);

// Asks every running copy to shut down and waits up to `waitMilliseconds` until none is left: no
// quit window of the class (nor an older copy's main window), every asked process ended and the
// marker free. A marker held without a quit window is a copy still starting (or ending): it is
// waited for, and asked as soon as its window appears. True when no copy is left running; also
// when none was running.
bool QuitRunningCopies(const RunningCopyNames& names, DWORD waitMilliseconds);

}  // namespace dav
