#pragma once
// The system's announcements of other programs' top-level windows (created, shown, renamed), and
// a short repeating re-check for windows announced before they were ready to be judged. Both
// arrive on the thread that started them, from its message loop, never inside a call of this
// interface.
#include <cstdint>
#include <functional>

#include "platform/WindowSystem.h"

namespace dav {

struct WindowEventHandlers {
  // A top-level window of another program was created, shown or renamed. A window may be
  // announced several times, and after it has gone.
  std::function<void(WindowHandle window)> windowAnnounced;
  // A re-check asked for with RecheckEvery is due.
  std::function<void()> recheckDue;
};

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  // Starts the announcements (replacing the handlers when they run already); false when the
  // system refused them.
  virtual bool Start(WindowEventHandlers handlers) = 0;
  // Ends the announcements and the re-checks. Harmless when not started.
  virtual void Stop() = 0;
  virtual bool Started() const = 0;

  // Calls recheckDue about every `intervalMs` milliseconds until StopRechecks or Stop; asking
  // again while it runs changes nothing.
  virtual void RecheckEvery(std::uint32_t intervalMs) = 0;
  virtual void StopRechecks() = 0;
};

}  // namespace dav
