// The program's entry point: start-up, then the message loop that the program lives in.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "helperlink/com/ServerCommandLine.h"
#include "helperlink/com/ServerRegistration.h"
#include "app/Program.h"
#include "ui/base/DialogBase.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  // Only the COM server's switches are read. "/RegServer" writes the machine-wide registration,
  // "/UnregServer" removes the per-user one and the machine-wide one (where the user may), and both
  // end; "-Embedding" (a start by COM) and the start-with-Windows entry's
  // " RunAtStartUp" start the program as usual.
  switch (dav::ServerCommandFromCommandLine(commandLine ? commandLine : L"")) {
    case dav::ServerCommand::Register:
      return dav::RegisterComServerUnder(HKEY_LOCAL_MACHINE) ? 0 : 1;
    case dav::ServerCommand::Unregister:
      return dav::UnregisterComServerEverywhere() ? 0 : 1;
    case dav::ServerCommand::Run:
      break;
  }

  if (FAILED(OleInitialize(nullptr))) return 1;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  static dav::Program program(instance);
  if (!program.Main()) {
    OleUninitialize();
    return 1;
  }
  // The one message loop; open modeless dialogs get their keyboard handling in it.
  dav::ui::RunMessageLoop();
  program.UnloadAll();
}
