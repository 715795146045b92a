#include "app/QuitRequest.h"

#include <algorithm>
#include <map>
#include <vector>

#include "app/Program.h"
#include "platform/Text.h"
#include "settings/AppInfo.h"
#include "settings/RunningCopy.h"
#include "settings/SettingKeys.h"

namespace dav {

namespace {

struct CopySearch {
  const RunningCopyNames* names;
  std::vector<HWND> windows;
};

// A running copy's quit window, or the main window of a copy older than quit windows.
bool IsCopyWindow(HWND window, const RunningCopyNames& names) {
  wchar_t text[128] = {};
  if (GetClassNameW(window, text, static_cast<int>(std::size(text))) > 0 && names.windowClass == text) return true;
  if (names.olderCopyCaption.empty()) return false;
  // The caption of a window of another process, asked of the system rather than of its (perhaps
  // busy) thread.
  text[0] = L'\0';
  return InternalGetWindowText(window, text, static_cast<int>(std::size(text))) > 0 &&
         names.olderCopyCaption == text;
}

BOOL CALLBACK CollectCopy(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<CopySearch*>(context);
  if (!IsCopyWindow(window, *search.names)) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0 || processId == GetCurrentProcessId()) return TRUE;
  search.windows.push_back(window);
  return TRUE;
}

std::vector<HWND> QuitWindows(const RunningCopyNames& names) {
  CopySearch search{&names, {}};
  EnumWindows(&CollectCopy, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

}  // namespace

UINT QuitRequestMessage() {
  static const UINT message = RegisterWindowMessageW(app::kQuitRequestMessageName);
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

RunningCopyNames ProgramRunningCopyNames() {
  // Copies built before the quit window are found by their main window's caption.
  return {app::kRunningCopyWindowClass, app::kRunningCopyMarker, std::wstring(app::kTitle)};
}

bool IsMarkerHeld(const std::wstring& marker) {
  const HANDLE handle = OpenMutexW(SYNCHRONIZE, FALSE, marker.c_str());
  if (handle) {
    CloseHandle(handle);
    return true;
  }
  return GetLastError() == ERROR_ACCESS_DENIED;
}

bool QuitRunningCopies(const RunningCopyNames& names, DWORD waitMilliseconds) {
  const UINT request = QuitRequestMessage();
  const ULONGLONG deadline = GetTickCount64() + waitMilliseconds;
  std::map<DWORD, HANDLE> asked;  // process id -> SYNCHRONIZE handle (null: could not be opened)
  bool noneLeft = false;
  for (;;) {
    // Asked again at every round: a copy whose quit window appeared since (one that was starting)
    // is asked as soon as it has one.
    const std::vector<HWND> windows = QuitWindows(names);
    for (const HWND window : windows) {
      DWORD processId = 0;
      GetWindowThreadProcessId(window, &processId);
      if (processId != 0 && !asked.count(processId))
        asked[processId] = OpenProcess(SYNCHRONIZE, FALSE, processId);
      PostMessageW(window, request, 0, 0);
    }
    std::vector<HANDLE> running;
    for (const auto& [processId, process] : asked)
      if (process && WaitForSingleObject(process, 0) != WAIT_OBJECT_0) running.push_back(process);
    noneLeft = windows.empty() && running.empty() && !IsMarkerHeld(names.marker);
    const ULONGLONG now = GetTickCount64();
    if (noneLeft || now >= deadline) break;
    const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(250, deadline - now));
    if (running.empty()) {
      Sleep(slice);
    } else {
      WaitForMultipleObjects(static_cast<DWORD>(std::min<std::size_t>(running.size(), MAXIMUM_WAIT_OBJECTS)),
                             running.data(), FALSE, slice);
    }
  }
  for (const auto& [processId, process] : asked)
    if (process) CloseHandle(process);
  return noneLeft;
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
