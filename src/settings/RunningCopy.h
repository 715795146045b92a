#pragma once
// How a running copy of the program is recognised from outside its process, from the first moment
// of its start until its process has ended. Any component that asks "is the program running?"
// (an installer, "/Quit", a browser helper) uses these names and nothing else:
//
//   - The marker: a mutex named kRunningCopyMarker in the session's namespace ("Local\..."). A copy
//     takes it before anything of its start can fail and keeps it until its process ends. A copy
//     runs while OpenMutexW(SYNCHRONIZE, FALSE, kRunningCopyMarker) succeeds, or fails with
//     ERROR_ACCESS_DENIED (a copy with other rights); ERROR_FILE_NOT_FOUND means none runs.
//   - The quit window: a hidden top-level window of class kRunningCopyWindowClass, created by the
//     one copy right after it took the marker. Posting it the registered message
//     kQuitRequestMessageName ends the copy through its own shutdown path (as a confirmed
//     "Shut Down", without the question), whatever loop the copy is in at that moment.
//
// A held marker with no quit window is a copy at the first steps of its start (or one that is
// ending): it counts as running.
namespace dav::app {

inline constexpr wchar_t kRunningCopyMarkerName[] = L"Tarnbeck.DavOdAveduze.Running";
inline constexpr wchar_t kRunningCopyMarker[] = L"Local\\Tarnbeck.DavOdAveduze.Running";
inline constexpr wchar_t kRunningCopyWindowClass[] = L"Tarnbeck.DavOdAveduze.RunningCopy";
inline constexpr wchar_t kQuitRequestMessageName[] = L"Tarnbeck.DavOdAveduze.Quit";

}  // namespace dav::app
