#pragma once
// Window announcements through SetWinEventHook, out of context and skipping this program's own
// windows: creation, showing and renaming of top-level windows, delivered by the message loop of
// the thread that started them. Re-checks come from a timer-queue timer that posts to a
// message-only window, so that they run on that thread too, even while its queue is busy.
#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/WindowEvents.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

class Win32WindowEvents final : public WindowEvents {
 public:
  // Exceptions thrown by the handlers are reported through `errors` (may be null).
  explicit Win32WindowEvents(ErrorReporter* errors);
  ~Win32WindowEvents() override;
  Win32WindowEvents(const Win32WindowEvents&) = delete;
  Win32WindowEvents& operator=(const Win32WindowEvents&) = delete;

  bool Start(WindowEventHandlers handlers) override;
  void Stop() override;
  bool Started() const override { return !hooks_.empty(); }
  void RecheckEvery(std::uint32_t intervalMs) override;
  void StopRechecks() override;

 private:
  static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject,
                                  LONG idChild, DWORD threadId, DWORD time);
  static void CALLBACK OnRecheckTimer(void* context, BOOLEAN fired);
  static LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Announce(HWND hwnd);
  void RunRecheck();

  ErrorReporter* errors_;
  WindowEventHandlers handlers_;
  std::vector<HWINEVENTHOOK> hooks_;
  HWND messageWindow_ = nullptr;
  HANDLE recheckTimer_ = nullptr;
  // A re-check message is on its way: the timer posts no second one meanwhile.
  std::atomic<bool> recheckPosted_{false};
};

}  // namespace dav
