#include "ProgramUnderTest.h"

#include <vector>

#include "TestProcessStart.h"

namespace dav::testing {

std::wstring ProgramUnderTest::BuildTreePath() {
  std::wstring path = L"Z:" DAV_PROGRAM_EXE;
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring ProgramUnderTest::ExecutablePath() {
  // The link that scripts/wine-run.sh keeps in the prefix; the build tree itself without it.
  const std::wstring linked = L"C:\\Program Files\\Dav Od Aveduze Tests\\DavOdAveduze.exe";
  return GetFileAttributesW(linked.c_str()) != INVALID_FILE_ATTRIBUTES ? linked : BuildTreePath();
}

ProgramUnderTest::~ProgramUnderTest() {
  Kill();
}

bool ProgramUnderTest::Start(const std::wstring& arguments, const std::wstring& executable) {
  const std::wstring& exe = executable;
  TestProcessStart start;
  start.commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  start.application = exe.c_str();
  return StartTestProcess(start, process_);
}

bool ProgramUnderTest::WaitForExit(DWORD milliseconds) {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

bool ProgramUnderTest::IsRunning() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD ProgramUnderTest::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  if (process_.hProcess) GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

void ProgramUnderTest::Kill() {
  if (!process_.hProcess) return;
  if (IsRunning()) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  process_ = {};
}

void RemoveProgramSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, kProgramSettingsKey); }

void WriteProgramSetting(const std::wstring& name, const std::wstring& value) {
  const std::wstring key = std::wstring(kProgramSettingsKey) + L"\\Settings";
  RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), REG_SZ, value.c_str(),
                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring ReadProgramSetting(const std::wstring& name) {
  const std::wstring key = std::wstring(kProgramSettingsKey) + L"\\Settings";
  wchar_t data[1024] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, data,
                   &size) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return data;
}

HWND FindTopLevelWindow(const std::wstring& caption, DWORD processId) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (processId == 0 || owner == processId) return window;
  }
  return nullptr;
}

}  // namespace dav::testing
