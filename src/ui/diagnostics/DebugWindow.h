#pragma once
// frmDebug, "Debug Info": the hidden diagnostics dialog. It shows the blocking state and the
// helpers connected to the program, every browser helper registered with Internet Explorer (in the
// helper lists of both registry views; an entry of the 32-bit list is marked " (32-bit)") with its
// class name and server file, and a report that can be saved as "debug.txt" (with the program's own
// helper's state in each view and Enhanced Protected Mode); its buttons
// remove a helper's registration, register the program's helper again and start the system
// information tool. Modeless, created on first use; it shows a snapshot that only "&Refresh All",
// the delete command and reopening renew.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "helperlink/registration/HelperCommands.h"
#include "helperlink/registration/HelperRegistry.h"
#include "platform/Shell.h"
#include "platform/win32/Win32Platform.h"
#include "platform/errors/ErrorReporter.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

// What the dialog shows of the running program.
struct DiagnosticsSources {
  std::function<bool()> blockingArmed;                       // gBlockingArmed
  std::function<std::size_t()> connectionCount;              // registered interface objects
  std::function<std::vector<std::wstring>()> connectionOwners;  // their owner texts, in order
  std::function<bool()> firstConnectionBlocking;             // Blocking of the first; throws on failure
  std::function<std::wstring()> debugString;                 // the error handler's debug text
  std::function<void()> launchSystemInfo;
};

struct DebugWindowServices {
  HINSTANCE instance;
  HWND owner;
  HelperRegistry& registry;
  Shell& shell;
  ErrorReporter& errors;
  std::wstring title;          // message boxes' caption
  std::wstring programFolder;  // without a trailing backslash
  std::wstring systemFolder;   // without a trailing backslash
  TextFileWriter writeTextFile;
  DiagnosticsSources sources;
};

class frmDebug final : public DialogBase {
 public:
  explicit frmDebug(DebugWindowServices services);
  ~frmDebug() override;

  // Opens the dialog (or brings it forward), runs "Refresh All" and leaves the bare number of
  // connections in the count label.
  void Show();
  // "&Refresh All".
  void RefreshAll();
  // A helper chosen in the list: its class name, server file and whether that file exists.
  void SelectHelper();

  void cmdDeleteBHO_Click();
  void cmdCheckRegistration_Click();
  void cmdCreateDebugFile_Click();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnDpiChanged(UINT oldDpi, UINT newDpi) override;

 private:
  std::wstring SelectedHelper() const;
  std::wstring ControlText(int id) const;
  void SetText(int id, const std::wstring& text);

  DebugWindowServices services_;
  Win32Prompts prompts_;
  HelperCommands commands_;
};

}  // namespace dav::ui
