#include "shell/app/Program.h"

#include <exception>

#include "platform/win32/AnsiText.h"
#include "shell/app/AppInfo.h"
#include "shell/app/ShortPath.h"
#include "shell/app/Startup.h"
#include "support/errors/PendingError.h"
#include "support/errors/RuntimeError.h"
#include "support/sysinfo/Win32SystemInfo.h"

namespace dav {

namespace {

// A session-wide marker: one running copy per user session.
constexpr wchar_t kInstanceMarkerName[] = L"Tarnbeck.DavOdAveduze.Running";

// Runs `trap` with the caught error pending, as an error trap of the program does.
template <typename Step, typename Trap>
void WithErrorTrap(Step step, Trap trap) {
  try {
    step();
  } catch (const RuntimeError& error) {
    ErrorTrapScope pending(error, static_cast<std::int32_t>(GetLastError()));
    trap();
  } catch (const std::exception& error) {
    ErrorTrapScope pending(PendingError{5, AnsiToWide(error.what()), {}, 0,
                                        static_cast<std::int32_t>(GetLastError())});
    trap();
  }
}

BOOL CALLBACK DestroyThreadWindow(HWND window, LPARAM) {
  DestroyWindow(window);
  return TRUE;
}

}  // namespace

Program::Program(HINSTANCE instance)
    : instance_(instance), settings_(store_), reportDialog_(prompts_) {}

Program::~Program() = default;

bool Program::Main() {
  WithErrorTrap([this] { RunStartUpSteps(); },
                [this] {
                  std::wstring text = L"Error in main body";
                  if (gErrorHandler) gErrorHandler->StringError(text);
                });
  return mainWindow_ != nullptr;
}

void Program::RunStartUpSteps() {
  // 1. The error handler, before anything that could report an error.
  gErrorHandler = std::make_unique<cErrorHandler>(ErrorHandlerServices{
      clock_, &MakeWin32SystemInfo, settings_, reportDialog_, errorLog_,
      [this] { return values_.sInfoPath; }, ProgramFolder()});

  // 2-4. Version record, armed, running.
  RecordVersion(settings_);
  values_.gBlockingArmed = true;
  settings_.Save(setting::Active, true);

  // 5. Program-wide objects.
  gSystemInfo.emplace(MakeWin32SystemInfo());

  // 6. The data folder.
  values_.sInfoPath = GetShortPath(DataFolderBelow(ExecutableFolder()));
  settings_.SetDataFolder(values_.sInfoPath);

  // 7. One copy per session: surface the running one and end this one.
  instanceMarker_ = std::make_unique<SingleInstanceMarker>(kInstanceMarkerName);
  if (instanceMarker_->AnotherInstanceRunning()) {
    SurfaceRunningInstance(app::kTitle);
    UnloadAll();
  }

  // 8. The browser gate.
  if (!IEVersionSupported(gSystemInfo->IEVersion())) {
    prompts_.Ask(BrowserGateMessage(), kBrowserGateTitle, PromptButtons::Ok, PromptIcon::Critical);
    UnloadAll();
  }

  // 9-10. The alert window and the main window, loaded hidden.
  mainWindow_ = std::make_unique<frmDavodAveduze>(MainWindowServices{
      instance_, values_, settings_, prompts_, shell_, clock_, keys_, *gErrorHandler, {}, {}});
  prompts_.SetOwner(mainWindow_->Window());
  reportDialog_.SetOwner(mainWindow_->Window());
  mainWindow_->Form_Load();

  // 11. The blocking timer, last.
  mainWindow_->EnablePopTimer();
}

void Program::ReportUnloadError() {
  std::wstring text = L"Error In Tarnbeck Interface's UnloadAll Routine";
  if (gErrorHandler) gErrorHandler->StringError(text);
}

void Program::UnloadAll() {
  // 1. "Terminating" goes to the registered helpers once the event messenger serves them.
  // 2. Every window of the program; the main window takes its tray icon with it.
  WithErrorTrap(
      [this] {
        if (mainWindow_) mainWindow_->Form_Unload();
        EnumThreadWindows(GetCurrentThreadId(), &DestroyThreadWindow, 0);
      },
      [this] { ReportUnloadError(); });
  // 3-4. The process ends here, whatever objects or windows remain.
  ExitProcess(0);
}

}  // namespace dav
