#pragma once
// The running program: its program-wide objects, start-up (Main) and the end (UnloadAll).
#include <windows.h>

#include <memory>
#include <optional>

#include "platform/win32/Win32Platform.h"
#include "shell/app/ProgramValues.h"
#include "shell/app/SingleInstance.h"
#include "shell/settings/AppSettings.h"
#include "shell/settings/RegistrySettingsStore.h"
#include "support/errors/AnsiTextAppender.h"
#include "support/errors/ErrorHandler.h"
#include "support/errors/WebSubmitDialog.h"
#include "support/sysinfo/SystemInfo.h"
#include "ui/main/MainWindow.h"

namespace dav {

class Program {
 public:
  explicit Program(HINSTANCE instance);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Start-up, step by step. True when the program goes on running on its windows; false when
  // start-up stopped before the main window was loaded (the process then has nothing to show).
  bool Main();

  // Tells every registered helper that the program is going away, closes every window of the
  // program and ends the process, whatever fails on the way.
  [[noreturn]] void UnloadAll();

  frmDavodAveduze* MainWindow() const { return mainWindow_.get(); }

 private:
  void RunStartUpSteps();
  void ReportUnloadError();

  HINSTANCE instance_;
  Win32Clock clock_;
  Win32KeyState keys_;
  Win32Prompts prompts_;
  Win32Shell shell_;
  RegistrySettingsStore store_;
  AppSettings settings_;
  ProgramValues values_;

  frmWebSubmit reportDialog_;
  AnsiTextAppender errorLog_;
  std::unique_ptr<cErrorHandler> gErrorHandler;
  std::optional<cSystemInfo> gSystemInfo;
  std::unique_ptr<SingleInstanceMarker> instanceMarker_;
  std::unique_ptr<frmDavodAveduze> mainWindow_;
};

}  // namespace dav
