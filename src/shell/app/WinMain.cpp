// The program's entry point: start-up, then the message loop that the program lives in.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "shell/app/Program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The command line is not read: the start-with-Windows entry's " RunAtStartUp" changes nothing.
  if (FAILED(OleInitialize(nullptr))) return 1;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  static dav::Program program(instance);
  if (!program.Main()) {
    OleUninitialize();
    return 1;
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  program.UnloadAll();
}
