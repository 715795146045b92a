#pragma once
// What an interface object needs from the running program. The program answers for itself; tests
// give their own.
#include <windows.h>
#include <exdisp.h>

#include <cstdint>

#include "helperlink/com/CallerRights.h"
#include "helperlink/com/UnreachableClient.h"
#include "helperlink/protected/ProtectedSites.h"
#include "platform/Prompts.h"
#include "platform/errors/ErrorReporter.h"
#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"

namespace dav {

class colEventMessenger;

class PopUpIfaceHost {
 public:
  virtual ~PopUpIfaceHost() = default;

  // gEventMessenger; created first when it does not exist yet.
  virtual colEventMessenger& EventMessenger() = 0;
  virtual ProgramValues& Values() = 0;
  virtual AppSettings& Settings() = 0;
  virtual Prompts& UserPrompts() = 0;
  // Where the members' error traps report (the program's error handler); null reports nothing.
  virtual ErrorReporter* Errors() = 0;
  // The protected list; null while the main window has not loaded it.
  virtual ProtectedSites* ProtectedList() = 0;
  // Shows the main window (loading it first when needed) on tab iTabToShow and brings it in front
  // of all others. True when the window is visible afterwards.
  virtual bool ShowInterface(short iTabToShow) = 0;
  // The internal browser control's IWebBrowser2; a failure result when there is none.
  virtual HRESULT InternalBrowser(IWebBrowser2** browser) = 0;
  // The end of the program at a helper's request: every helper hears "Terminating" before this
  // returns; the process ends once the calling helper has its result.
  virtual void QuitProgram() = 0;
  // Who makes the call being answered, for the members that need full rights (CallerRights.h).
  virtual CallerJudge& Callers() = 0;
  // How long one event call into a helper may take (tests shorten it).
  virtual std::uint32_t HelperCallBound() { return kHelperCallBoundMilliseconds; }
};

}  // namespace dav
