// Shows the report dialog as the error handler fills it, for a look at the real window:
//   WebSubmitScreenshot.exe MARKER_FILE [SECONDS]
// MARKER_FILE is created once the dialog has been painted; the dialog closes itself after
// SECONDS (default 30).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "fakes/MemorySettingsStore.h"
#include "fakes/ScriptedPrompts.h"
#include "platform/win32/Win32Platform.h"
#include "support/errors/AnsiTextAppender.h"
#include "support/errors/ErrorHandler.h"
#include "support/errors/WebSubmitDialog.h"
#include "support/sysinfo/Win32SystemInfo.h"

namespace {

std::wstring gMarker;
dav::frmWebSubmit* gDialog = nullptr;

void CALLBACK MarkShown(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HANDLE file = CreateFileW(gMarker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void CALLBACK CloseDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (gDialog && gDialog->Window()) PostMessageW(gDialog->Window(), WM_CLOSE, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  gMarker = argv[1];
  const UINT seconds = argc > 2 ? static_cast<UINT>(_wtoi(argv[2])) : 30;

  dav::Win32Clock clock;
  dav::testing::MemorySettingsStore store;
  dav::AppSettings settings(store);
  dav::testing::ScriptedPrompts prompts;
  dav::frmWebSubmit dialog(prompts, [] { return false; });
  gDialog = &dialog;
  dav::AnsiTextAppender log;
  dav::cErrorHandler handler({clock, &dav::MakeWin32SystemInfo, settings, dialog, log,
                              [] { return std::wstring(L"C:\\PROGRA~1\\DAVODA~1\\Files\\"); },
                              dav::ProgramFolder()});

  SetTimer(nullptr, 0, 1500, MarkShown);
  SetTimer(nullptr, 0, seconds * 1000, CloseDialog);
  std::wstring text = L"Error Loading Collection from C:\\PROGRA~1\\DAVODA~1\\Files\\ProtectedTitles.txt";
  handler.StringError(text);
  return 0;
}
