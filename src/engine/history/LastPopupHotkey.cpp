#include "engine/history/LastPopupHotkey.h"

#include "platform/TickPath.h"
#include "platform/errors/BoundaryTrap.h"

namespace dav {

LastPopupHotkey::LastPopupHotkey(PopupHistory& history, const KeyState& keys,
                                 const ProgramValues& values, ErrorReporter& errors,
                                 std::function<void()> runPendingEvents)
    : history_(history),
      keys_(keys),
      values_(values),
      errors_(errors),
      runPendingEvents_(std::move(runPendingEvents)) {}

namespace {
constexpr wchar_t kReopenErrorText[] = L"Error opening the last pop-up";
}  // namespace

DAV_TICK_PATH void LastPopupHotkey::OnTick() {
  if (!keys_.IsKeyDown(values_.gLastPopupHotKey)) {
    waitingForRelease_ = false;
    return;
  }
  // A tick inside a reopen (the browser's creation, the failure's message box) or inside the
  // events run after it passes by.
  if (inTick_ || waitingForRelease_ || history_.IsReopening()) return;
  inTick_ = true;
  TrapAtBoundary(&errors_, kReopenErrorText, [this] { ReopenLast(); });
  inTick_ = false;
}

void LastPopupHotkey::ReopenLast() {
  if (history_.Count() != 0) {
    // Decided before the reopen ends: a tick inside it must not start another one.
    waitingForRelease_ = true;
    if (history_.OpenLastPopup()) waitingForRelease_ = false;
  }
  if (runPendingEvents_) runPendingEvents_();
}

}  // namespace dav
