#pragma once
// What a test can see of the running program from its own process: the hidden history list
// (LVPopups) and the counter label (lblPopUpsKilled) of the main window, read with messages sent
// across the process boundary, and a round trip through the program's message loop.
#include <windows.h>

#include <optional>
#include <string>

namespace dav::testing {

class RunningProgramView {
 public:
  // The main window `mainWindow` of the program whose process id is `processId`.
  RunningProgramView(HWND mainWindow, DWORD processId);
  ~RunningProgramView();
  RunningProgramView(const RunningProgramView&) = delete;
  RunningProgramView& operator=(const RunningProgramView&) = delete;

  // Entries in the history list; nothing when the list does not answer.
  std::optional<int> HistoryCount() const;
  // The text of column `subItem` (0 = the address, 1-11 the other fields) of entry `item`, read
  // through a buffer in the program's own memory (a list view writes only into its own process).
  std::optional<std::wstring> HistoryText(int item, int subItem) const;
  // The counter label's caption, asked with WM_GETTEXT itself: GetWindowText does not ask a
  // control of another process.
  std::optional<std::wstring> CounterCaption() const;

  // Returns once the program's thread has come back to its message loop: whatever it was doing
  // when this was called (a watcher pass that does not wait for an address) has finished.
  bool RoundTrip() const;
  // Makes the program run one whole tick of its blocking timer, watcher pass included, and
  // returns once it has: posts the timer's own message (PopTimer is timer 1 of the program's
  // message-only timer window), then a marker behind it (a new width for the hidden list's last
  // column), and waits until the marker has taken effect. Posted messages are taken in order, so
  // the tick has ended by then; not so while the program waits for an address, which lets posted
  // messages through.
  bool RunOneTick() const;

 private:
  HWND PopTimerWindow() const;

  HWND main_;
  HWND list_;
  HWND counter_;
  HANDLE process_;
};

}  // namespace dav::testing
