#include "app/QuitRequest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/Text.h"
#include "settings/SettingKeys.h"

namespace dav {

namespace {

struct RunningCopy {
  HWND window;
  HANDLE process;  // SYNCHRONIZE access; null when the process could not be opened
};

struct CopySearch {
  std::wstring caption;
  std::vector<RunningCopy> copies;
};

BOOL CALLBACK CollectCopy(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<CopySearch*>(context);
  wchar_t text[128] = {};
  if (GetWindowTextW(window, text, static_cast<int>(std::size(text))) <= 0) return TRUE;
  if (search.caption != text) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0 || processId == GetCurrentProcessId()) return TRUE;
  search.copies.push_back({window, OpenProcess(SYNCHRONIZE, FALSE, processId)});
  return TRUE;
}

bool HasEnded(const RunningCopy& copy) {
  if (copy.process) return WaitForSingleObject(copy.process, 0) == WAIT_OBJECT_0;
  return !IsWindow(copy.window);
}

}  // namespace

UINT QuitRequestMessage() {
  static const UINT message = RegisterWindowMessageW(L"Tarnbeck.DavOdAveduze.Quit");
  return message;
}

bool IsQuitSwitch(std::wstring_view commandLine) {
  std::size_t at = 0;
  while (at < commandLine.size()) {
    while (at < commandLine.size() && commandLine[at] == L' ') ++at;
    const std::size_t end = std::min(commandLine.find(L' ', at), commandLine.size());
    const std::wstring_view word = commandLine.substr(at, end - at);
    at = end;
    if (word.size() >= 2 && (word[0] == L'/' || word[0] == L'-') && EqualsNoCase(word.substr(1), L"Quit"))
      return true;
  }
  return false;
}

bool QuitRunningCopies(std::wstring_view caption, DWORD waitMilliseconds) {
  CopySearch search{std::wstring(caption), {}};
  EnumWindows(&CollectCopy, reinterpret_cast<LPARAM>(&search));
  const UINT request = QuitRequestMessage();
  const ULONGLONG deadline = GetTickCount64() + waitMilliseconds;
  bool allEnded = false;
  for (;;) {
    allEnded = std::all_of(search.copies.begin(), search.copies.end(), HasEnded);
    if (allEnded || GetTickCount64() >= deadline) break;
    // Asked again every half second: a copy inside a modal loop (a message box, a dialog) hands
    // the request to the window procedure instead of its main loop, which lets it pass.
    for (const RunningCopy& copy : search.copies)
      if (!HasEnded(copy)) PostMessageW(copy.window, request, 0, 0);
    for (const RunningCopy& copy : search.copies) {
      if (HasEnded(copy)) continue;
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) break;
      const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(500, deadline - now));
      if (copy.process) WaitForSingleObject(copy.process, slice);
      else Sleep(slice);
      break;  // post again before waiting on the next one
    }
  }
  for (const RunningCopy& copy : search.copies)
    if (copy.process) CloseHandle(copy.process);
  return allEnded;
}

void Program::ShutDownOnRequest() {
  // The confirmed "Shut Down Dav Od Aveduze" without its question: "Active" = "False", then
  // UnloadAll, whose closing of the main window takes the tray icon away.
  try {
    settings_.Save(setting::Active, false);
  } catch (...) {
    ReportUnloadError();
  }
  UnloadAll();
}

}  // namespace dav
