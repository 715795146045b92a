#pragma once
// The running program: its program-wide objects, start-up (Main) and the end (UnloadAll).
#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <optional>

#include "helperlink/com/EventMessenger.h"
#include "helperlink/com/PopUpIface.h"
#include "helperlink/com/PopUpIfaceHost.h"
#include "helperlink/com/PopUpIfaceServer.h"
#include "platform/win32/Win32IncomingCalls.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32TrackedKeyState.h"
#include "settings/ProgramValues.h"
#include "app/QuitWindow.h"
#include "app/SingleInstance.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettingsStore.h"
#include "support/errors/AnsiTextAppender.h"
#include "support/errors/ErrorHandler.h"
#include "support/errors/WebSubmitDialog.h"
#include "support/sysinfo/SystemInfo.h"
#include "helperlink/registration/HelperRegistry.h"
#include "helperlink/registration/Win32HelperRegistry.h"
#include "ui/diagnostics/DebugWindow.h"
#include "ui/main/MainWindow.h"

namespace dav {

class Program final : private PopUpIfaceHost {
 public:
  explicit Program(HINSTANCE instance);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Start-up, step by step. True when the program goes on running on its windows; false when
  // start-up stopped at an error (reported by then): the caller ends the process with
  // EndAfterFailedStart, so that no copy without tray icon or timer keeps the one-copy marker.
  bool Main();
  [[noreturn]] void EndAfterFailedStart();

  // Tells every registered helper that the program is going away, closes every window of the
  // program and ends the process, whatever fails on the way.
  [[noreturn]] void UnloadAll();
  // The end without the announcement: every window closed (the main window takes its tray icon
  // with it) and the process ended. UnloadAll's last steps; alone when Windows ends the session,
  // so that no process without windows keeps the one-copy marker.
  [[noreturn]] void CloseWindowsAndEnd(UINT exitCode = 0);

  // A "/Quit" request from an installer: the confirmed shutdown without its question (QuitRequest.cpp).
  // Reaches the program through its quit window, in whatever loop the thread is.
  [[noreturn]] void ShutDownOnRequest();

  // The COM server: the class object offered for every helper and the per-user registration, both
  // at every start (also when the user started the program: otherwise a helper's creation would
  // start a second copy, which the one-copy rule ends).
  HRESULT OfferComServer();
  bool RegisterComServerForUser();

  frmDavodAveduze* MainWindow() const { return mainWindow_.get(); }

 private:
  void RunStartUpSteps();
  void ReportUnloadError();
  void BroadcastToHelpers(std::wstring_view message);
  // The first steps of the end, once: the class object withdrawn, then "Terminating" broadcast.
  void AnnounceTermination();

  // What the interface objects need from the program.
  colEventMessenger& EventMessenger() override;
  ProgramValues& Values() override { return values_; }
  AppSettings& Settings() override { return settings_; }
  Prompts& UserPrompts() override { return prompts_; }
  ErrorReporter* Errors() override { return gErrorHandler.get(); }
  ProtectedSites* ProtectedList() override;
  bool ShowInterface(short iTabToShow) override;
  HRESULT InternalBrowser(IWebBrowser2** browser) override;
  void QuitProgram() override;
  CallerJudge& Callers() override { return callers_; }

  // The browser helper's switch ("Block IE 5 and higher") and the diagnostics dialog.
  void SetHelperEnabled(bool bEnable);
  void ShowDiagnostics();
  ui::DiagnosticsSources MakeDiagnosticsSources();

  HINSTANCE instance_;
  Win32Clock clock_;
  Win32TrackedKeyState keys_;  // the hotkeys, followed from the keyboard's reports
  Win32Prompts prompts_;
  Win32Shell shell_;
  RegistrySettingsStore store_;
  AppSettings settings_;
  ProgramValues values_;
  Win32IncomingCalls incomingCalls_;
  CallerJudge callers_;  // who makes each helper's call

  frmWebSubmit reportDialog_;
  AnsiTextAppender errorLog_;
  std::unique_ptr<cErrorHandler> gErrorHandler;
  Microsoft::WRL::ComPtr<cPopUpIface> gPopUpIface;
  Microsoft::WRL::ComPtr<colEventMessenger> gEventMessenger;
  std::optional<cSystemInfo> gSystemInfo;
  std::unique_ptr<PopUpIfaceServer> comServer_;
  std::unique_ptr<SingleInstanceMarker> instanceMarker_;
  std::unique_ptr<QuitWindow> quitWindow_;
  std::unique_ptr<Win32HelperRegistry> helperKeys_;
  std::unique_ptr<HelperRegistry> helperRegistry_;
  std::unique_ptr<frmDavodAveduze> mainWindow_;
  std::unique_ptr<ui::frmDebug> debugWindow_;
  bool terminationAnnounced_ = false;
  bool started_ = false;  // every start-up step done
};

}  // namespace dav
