// The events Internet Explorer raises at the internal browser for a pop-up: any bars, any 32-bit
// geometry, any address, in any order, with the positioner's own bar switches in between. The
// stored height never wraps around: adding bars never makes it smaller.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "engine/history/PopupHistory.h"
#include "fakes/FakeShell.h"
#include "fakes/MemoryListFileStorage.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/browser/InternalBrowserEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dav;
  using namespace dav::testing;
  fuzz::FuzzInput in(data, size);
  MemorySettingsStore store;
  store.Write(L"chkShowToolbars", in.Field());
  AppSettings settings{store};
  MemoryListFileStorage files;
  RecordingErrorReporter errors;
  ProtectedSites protectedSites{files, errors, L"C:\\Data\\"};
  protectedSites.Append(in.Field());
  RecordingInternetExplorer internetExplorer;
  FakeShell shell;
  ScriptedPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
  PopupHistory history{opener, [] {}};
  cBrowserPositioner positioner;
  positioner.SetToolbarVisible(true);
  InternalBrowserEvents events{{positioner, settings, protectedSites, opener, history}};

  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    const bool on = (op & 0x80) != 0;
    switch (op % 12) {
      case 0: events.OnToolBar(on); break;
      case 1: events.OnMenuBar(on); break;
      case 2: events.OnStatusBar(on); break;
      case 3: events.WindowSetLeft(in.Number<std::int32_t>()); break;
      case 4: events.WindowSetTop(in.Number<std::int32_t>()); break;
      case 5: events.WindowSetWidth(in.Number<std::int32_t>()); break;
      case 6: events.WindowSetHeight(in.Number<std::int32_t>()); break;
      case 7: {
        const std::int32_t before = positioner.lHeight;
        const bool wasShown = positioner.HasMenuBar && positioner.HasToolbar && positioner.HasStatusBar;
        positioner.setAllToolBarsVisibility(true);
        DAV_FUZZ_CHECK(positioner.lHeight >= before);
        if (wasShown) DAV_FUZZ_CHECK(positioner.lHeight == before);
        break;
      }
      case 8: {
        const std::int32_t before = positioner.lHeight;
        positioner.setAllToolBarsVisibility(false);
        DAV_FUZZ_CHECK(positioner.lHeight <= before);
        break;
      }
      case 9: positioner.SetStatusBarVisible(on); break;
      default: {
        BrowserNavigation navigation;
        navigation.url = in.Field();
        navigation.flags = in.Number<std::int32_t>();
        navigation.postData = in.Field();
        bool cancel = false;
        try {
          events.BeforeNavigate2(navigation, cancel);
        } catch (const std::exception&) {
          // The control's sink traps what escapes; here only the state afterwards matters.
        }
        DAV_FUZZ_CHECK(cancel);
        DAV_FUZZ_CHECK(positioner.lHeight == 0 && positioner.lWidth == 0);
        break;
      }
    }
  }
  return 0;
}
