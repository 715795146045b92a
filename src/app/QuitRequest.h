#pragma once
// "/Quit": ends the running copy through its own shutdown path, for an installer that is about to
// replace or remove the program. The new process asks the running copy's main window with a
// registered message, waits a bounded time for that process to end, and ends itself.
#include <windows.h>

#include <string_view>

namespace dav {

// The message a running copy's main window receives from "/Quit"; the same number in every process
// of the session.
UINT QuitRequestMessage();

// True when the command line holds the word "/Quit" (or "-Quit"), in any case.
bool IsQuitSwitch(std::wstring_view commandLine);

// Asks every running copy (a top-level window captioned `caption` is a copy's main window) to shut
// down, and waits up to `waitMilliseconds` for their processes to end. True when none is left
// running; also when none was running.
bool QuitRunningCopies(std::wstring_view caption, DWORD waitMilliseconds);

}  // namespace dav
