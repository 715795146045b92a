#include "app/Program.h"

#include <exception>

#include "helperlink/com/HelperMessages.h"
#include "helperlink/com/ServerRegistration.h"
#include "platform/win32/AnsiText.h"
#include "settings/AppInfo.h"
#include "settings/RunningCopy.h"
#include "platform/win32/AtomicTextFile.h"
#include "support/sysinfo/RegistryString.h"
#include "support/sysinfo/ShortPath.h"
#include "support/sysinfo/SystemInfoTool.h"
#include "app/Startup.h"
#include "platform/errors/PendingError.h"
#include "platform/errors/RuntimeError.h"
#include "support/sysinfo/Win32SystemInfo.h"
#include "support/sysinfo/WindowBand.h"

namespace dav {

namespace {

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
    : instance_(instance), settings_(store_), callers_(incomingCalls_), reportDialog_(prompts_) {}

Program::~Program() = default;

bool Program::Main() {
  WithErrorTrap([this] { RunStartUpSteps(); },
                [this] {
                  std::wstring text = L"Error in main body";
                  if (gErrorHandler) gErrorHandler->StringError(text);
                });
  return started_;
}

void Program::EndAfterFailedStart() {
  // The error was reported by start-up's trap; what was loaded goes, and the process ends.
  AnnounceTermination();
  CloseWindowsAndEnd(1);
}

void Program::RunStartUpSteps() {
  // The one-copy marker and, in the only copy, its quit window come first, before anything that
  // can fail: from the first moment, "/Quit" and a second start see this copy, and a quit request
  // ends it in whatever state its start is. The decision on a second copy stays at step 7.
  instanceMarker_ = std::make_unique<SingleInstanceMarker>(app::kRunningCopyMarkerName);
  if (!instanceMarker_->AnotherInstanceRunning()) {
    quitWindow_ = std::make_unique<QuitWindow>(instance_, [this] { ShutDownOnRequest(); });
  }

  // 1. The error handler, before anything that could report an error.
  gErrorHandler = std::make_unique<cErrorHandler>(ErrorHandlerServices{
      clock_, &MakeWin32SystemInfo, settings_, reportDialog_, errorLog_,
      [this] { return values_.sInfoPath; }, ProgramFolder()});

  // 2-4. Version record, armed, running.
  RecordVersion(settings_);
  values_.gBlockingArmed = true;
  settings_.Save(setting::Active, true);

  // 5. Program-wide objects. The program's own interface object comes first and registers in a
  // messenger of its own making; gEventMessenger then starts empty, so that the helpers' objects
  // are the only registered ones, numbered from "k1".
  gPopUpIface = cPopUpIface::CreateForProgram(*this);
  gEventMessenger = colEventMessenger::Create(prompts_, gErrorHandler.get());
  gSystemInfo.emplace(MakeWin32SystemInfo());

  // 6. The data folder.
  values_.sInfoPath = GetShortPath(DataFolderBelow(ExecutableFolder()));
  settings_.SetDataFolder(values_.sInfoPath);

  // 7. One copy per session: surface the running one and end this one.
  if (instanceMarker_->AnotherInstanceRunning()) {
    SurfaceRunningInstance(app::kTitle);
    UnloadAll();
  }

  // The COM server, from here on (once this is the only copy): the per-user registration and the
  // class object that every helper's creation reaches. Calls are served only where messages are
  // processed, so they reach the program between its start-up steps at the earliest.
  RegisterComServerForUser();
  OfferComServer();

  // 8. The browser gate.
  if (!IEVersionSupported(gSystemInfo->IEVersion())) {
    prompts_.Ask(BrowserGateMessage(), kBrowserGateTitle, PromptButtons::Ok, PromptIcon::Critical);
    UnloadAll();
  }

  // The browser helper's registration, for "Block IE 5 and higher" and the diagnostics dialog.
  helperKeys_ = std::make_unique<Win32HelperRegistry>(prompts_, *gErrorHandler);
  HelperPlaces helperPlaces;
  helperPlaces.programFolder = ExecutableFolder();
  helperRegistry_ = std::make_unique<HelperRegistry>(*helperKeys_, std::move(helperPlaces));

  // 9-10. The alert window and the main window, loaded hidden.
  mainWindow_ = std::make_unique<frmDavodAveduze>(MainWindowServices{
      instance_, values_, settings_, prompts_, shell_, clock_, keys_, *gErrorHandler,
      [this](std::wstring_view message) { BroadcastToHelpers(message); },
      [this](bool armed) {
        VARIANT_BOOL on = armed ? VARIANT_TRUE : VARIANT_FALSE;
        return SUCCEEDED(gPopUpIface->put_Blocking(&on));
      },
      [this] { UnloadAll(); },
      [this] { CloseWindowsAndEnd(); },
      [this](bool bEnable) { SetHelperEnabled(bEnable); },
      [this] { ShowDiagnostics(); }});
  prompts_.SetOwner(mainWindow_->Window());
  reportDialog_.SetOwner(mainWindow_->Window());
  mainWindow_->Form_Load();

  // 11. The blocking timer, last. The hotkeys it looks at are followed from the keyboard's reports
  // from here on; without them (refused) every tick asks the system.
  keys_.Follow();
  mainWindow_->EnablePopTimer();
  started_ = true;
}

void Program::ReportUnloadError() {
  std::wstring text = L"Error In Tarnbeck Interface's UnloadAll Routine";
  if (gErrorHandler) gErrorHandler->StringError(text);
}

void Program::BroadcastToHelpers(std::wstring_view message) {
  if (!gEventMessenger) return;
  // The program calls every object's SendMessage itself, also when this runs inside a helper's call.
  const auto work = callers_.ProgramsOwnWork();
  const HRESULT hr = gEventMessenger->SendToAll(message);
  if (FAILED(hr)) throw RuntimeError(hr, L"SendMessageToAll");
}

void Program::UnloadAll() {
  AnnounceTermination();
  CloseWindowsAndEnd();
}

void Program::CloseWindowsAndEnd(UINT exitCode) {
  // 2. Every window of the program; the main window takes its tray icon with it.
  WithErrorTrap(
      [this] {
        if (mainWindow_) mainWindow_->Form_Unload();
        EnumThreadWindows(GetCurrentThreadId(), &DestroyThreadWindow, 0);
      },
      [this] { ReportUnloadError(); });
  // 3. The messenger goes, and with it its hold on the helpers' objects.
  gEventMessenger.Reset();
  // 4. The process ends here, whatever objects or windows remain. The class object is withdrawn
  // (already done when the end was announced), so that COM starts a new copy for the next helper.
  if (comServer_) comServer_->Withdraw();
  ExitProcess(exitCode);
}

void Program::AnnounceTermination() {
  if (terminationAnnounced_) return;
  terminationAnnounced_ = true;
  // The class object goes first, so that a helper that reconnects on "Terminating" reaches a new
  // copy of the program (COM starts one) instead of this ending one.
  if (comServer_) comServer_->Withdraw();
  // 1. "Terminating" to every registered helper.
  WithErrorTrap([this] { BroadcastToHelpers(kTerminatingMessage); }, [this] { ReportUnloadError(); });
}

void Program::QuitProgram() {
  // Every helper, the caller included, hears "Terminating" during the call; the caller then gets
  // its result, and the message loop ends the program right after (UnloadAll, which does not
  // announce a second time).
  AnnounceTermination();
  PostQuitMessage(0);
}

void Program::SetHelperEnabled(bool bEnable) {
  if (helperRegistry_) helperRegistry_->SetHelperEnabled(bEnable);
}

void Program::ShowDiagnostics() {
  if (!mainWindow_ || !helperRegistry_) return;
  if (!debugWindow_) {
    wchar_t systemFolder[MAX_PATH] = {};
    GetSystemDirectoryW(systemFolder, MAX_PATH);
    debugWindow_ = std::make_unique<ui::frmDebug>(ui::DebugWindowServices{
        instance_, mainWindow_->Window(), *helperRegistry_, shell_, *gErrorHandler, std::wstring(app::kTitle),
        ExecutableFolder(), systemFolder, &ReplaceAnsiTextFile, MakeDiagnosticsSources()});
  }
  debugWindow_->Show();
}

ui::DiagnosticsSources Program::MakeDiagnosticsSources() {
  ui::DiagnosticsSources sources;
  sources.blockingArmed = [this] { return values_.gBlockingArmed; };
  sources.connectionCount = [this]() -> std::size_t {
    return gEventMessenger ? gEventMessenger->Members().Count() : 0;
  };
  sources.connectionOwners = [this] {
    std::vector<std::wstring> owners;
    if (!gEventMessenger) return owners;
    for (const auto& entry : gEventMessenger->Members().Entries()) {
      BSTR owner = nullptr;
      if (entry.member && SUCCEEDED(entry.member->get_WhoOwnsMe(&owner))) {
        owners.emplace_back(owner ? owner : L"", owner ? SysStringLen(owner) : 0);
      }
      SysFreeString(owner);
    }
    return owners;
  };
  sources.firstConnectionBlocking = [this] {
    const auto* first = gEventMessenger ? gEventMessenger->Members().At(1) : nullptr;
    VARIANT_BOOL blocking = VARIANT_FALSE;
    if (!first || !*first) throw RuntimeError(9, L"Subscript out of range");
    const HRESULT hr = (*first)->get_Blocking(&blocking);
    if (FAILED(hr)) throw RuntimeError(hr, L"Blocking");
    return blocking != VARIANT_FALSE;
  };
  sources.debugString = [this] { return gErrorHandler ? gErrorHandler->MakeDebugString(false) : std::wstring(); };
  sources.launchSystemInfo = [this] {
    if (gErrorHandler) LaunchSystemInfo(LocalMachineStringReader(), shell_, *gErrorHandler);
  };
  return sources;
}

HRESULT Program::OfferComServer() {
  if (!comServer_) comServer_ = std::make_unique<PopUpIfaceServer>(static_cast<PopUpIfaceHost&>(*this));
  return comServer_->Offer();
}

bool Program::RegisterComServerForUser() { return RegisterComServerUnder(HKEY_CURRENT_USER); }

colEventMessenger& Program::EventMessenger() {
  if (!gEventMessenger) gEventMessenger = colEventMessenger::Create(prompts_, gErrorHandler.get());
  return *gEventMessenger.Get();
}

ProtectedSites* Program::ProtectedList() { return mainWindow_ ? &mainWindow_->Protected() : nullptr; }

bool Program::ShowInterface(short iTabToShow) {
  if (!mainWindow_) return false;
  const HWND window = mainWindow_->Window();
  const bool knownTab = iTabToShow >= 0 && iTabToShow <= static_cast<short>(MainTab::Settings);
  mainWindow_->ShowTab(knownTab ? static_cast<MainTab>(iTabToShow) : MainTab::History);
  BringWindowToFront(window);
  return IsWindowVisible(window) != FALSE;
}

HRESULT Program::InternalBrowser(IWebBrowser2** browser) {
  // The main window's WebBrowser control; before the window has it (or after it unloaded) the
  // helper gets E_NOINTERFACE.
  IWebBrowser2* wb1 = mainWindow_ ? mainWindow_->WB1() : nullptr;
  *browser = wb1;
  if (!wb1) return E_NOINTERFACE;
  wb1->AddRef();
  return S_OK;
}

}  // namespace dav
