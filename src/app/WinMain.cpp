// The program's entry point: start-up, then the message loop that the program lives in.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "platform/MachineWidePlace.h"
#include "helperlink/com/ServerCommandLine.h"
#include "helperlink/com/ServerRegistration.h"
#include "helperlink/com/ServerSecurity.h"
#include "platform/win32/TokenIntegrity.h"
#include "app/Program.h"
#include "app/QuitRequest.h"
#include "app/StartGate.h"
#include "settings/AppInfo.h"
#include "support/sysinfo/ShortPath.h"
#include "ui/base/DialogBase.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  // A process below medium integrity (COM's start for a Protected Mode tab, say) ends here, before
  // it reads or writes anything.
  if (dav::GateForStart(dav::ProcessIntegrityLevel(), commandLine ? commandLine : L"") == dav::StartGate::EndQuietly)
    return 0;

  // "/Quit" (an installer's step) ends the running copy through its own shutdown path, and this one.
  if (dav::IsQuitSwitch(commandLine ? commandLine : L""))
    return dav::QuitRunningCopies(dav::ProgramRunningCopyNames(), 15000) ? 0 : 1;

  // Only the COM server's switches are read. "/RegServer" writes the machine-wide registration,
  // "/UnregServer" removes the per-user one and the machine-wide one (where the user may), and both
  // end; "-Embedding" (a start by COM) and the start-with-Windows entry's
  // " RunAtStartUp" start the program as usual.
  switch (dav::ServerCommandFromCommandLine(commandLine ? commandLine : L"")) {
    case dav::ServerCommand::Register:
      // Machine-wide only from a folder that only administrators can change; elsewhere the
      // per-user registration (as every start writes it) and the reason.
      if (dav::MayRegisterForTheMachine(dav::ExecutablePath()))
        return dav::RegisterComServerUnder(HKEY_LOCAL_MACHINE) ? 0 : 1;
      dav::RegisterComServerUnder(HKEY_CURRENT_USER);
      MessageBoxW(nullptr, std::wstring(dav::kMachineRegistrationRefused).c_str(),
                  std::wstring(dav::app::kTitle).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
      return 1;
    case dav::ServerCommand::Unregister:
      return dav::UnregisterComServerEverywhere() ? 0 : 1;
    case dav::ServerCommand::Run:
      break;
  }

  if (FAILED(OleInitialize(nullptr))) return 1;
  // Who may call the program's objects (low-integrity helpers included, with limited rights), set
  // before anything is marshaled. Should it fail, COM reads the same from the program's AppID.
  dav::InitializeServerSecurity();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  static dav::Program program(instance);
  // A start that failed was reported; the process ends (exit code 1) and frees the one-copy marker.
  if (!program.Main()) program.EndAfterFailedStart();
  // The one message loop; open modeless dialogs get their keyboard handling in it. A quit request
  // from "/Quit" (an installer's step) reaches the program's quit window in this loop and in every
  // other one (message boxes, dialogs, menus).
  dav::ui::RunMessageLoop();
  program.UnloadAll();
}
