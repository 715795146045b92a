#pragma once
// The open-last-pop-up hotkey's share of the blocking timer's tick: while the key is down the
// last pop-up of the history is opened again, once per tick, and pending events run after it.
//
// Opening a pop-up waits on the browser, and a failure is shown in a message box; both pump
// messages, so timer ticks arrive inside the reopen. Those ticks pass by: no reopen starts while
// another one or its message is in progress. A reopen that failed waits for the key's release, so
// a key held down over a failing reopen shows one message instead of one per tick; with an empty
// history nothing is tried, and an entry added while the key is held opens at the next tick.
// The pending events that run after a reopen include the next tick: it passes by too, so a held
// key reopens once per tick of the timer and never one level deeper per reopen.
#include <functional>

#include "engine/history/PopupHistory.h"
#include "platform/KeyState.h"
#include "settings/ProgramValues.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

class LastPopupHotkey {
 public:
  // runPendingEvents: lets the thread's pending messages run (after every reopen).
  LastPopupHotkey(PopupHistory& history, const KeyState& keys, const ProgramValues& values,
                  ErrorReporter& errors, std::function<void()> runPendingEvents);

  // One tick's look at gLastPopupHotKey. Nothing it calls throws past it: an error is reported.
  void OnTick();

 private:
  void ReopenLast();

  PopupHistory& history_;
  const KeyState& keys_;
  const ProgramValues& values_;
  ErrorReporter& errors_;
  std::function<void()> runPendingEvents_;
  bool waitingForRelease_ = false;
  bool inTick_ = false;  // a tick of this hotkey is running (a tick inside it passes by)
};

}  // namespace dav
