#pragma once
// Starts DavOdAveduze.exe from the build tree for end-to-end tests, and cleans up after it.
#include <windows.h>

#include <string>

namespace dav::testing {

class ProgramUnderTest {
 public:
  ProgramUnderTest() = default;
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // The program's path in Windows form: the build tree's program through a link inside the
  // prefix's Program Files (scripts/wine-run.sh keeps it), where /RegServer may register it for
  // every user.
  static std::wstring ExecutablePath();
  // The same file where the build put it, seen through Wine's Z: drive: a folder of the user's.
  static std::wstring BuildTreePath();

  // Starts the program (the file `executable`, by default the one above) with `arguments`.
  bool Start(const std::wstring& arguments = L"", const std::wstring& executable = ExecutablePath());
  // True when the process ended within the deadline.
  bool WaitForExit(DWORD milliseconds);
  bool IsRunning() const;
  DWORD ExitCode() const;
  DWORD ProcessId() const { return process_.dwProcessId; }
  void Kill();

 private:
  PROCESS_INFORMATION process_{};
};

// The program's settings key, removed so that a test starts as on a first run.
inline constexpr wchar_t kProgramSettingsKey[] =
    L"Software\\VB and VBA Program Settings\\Tarnbeck Dav Od Aveduze";
void RemoveProgramSettings();
void WriteProgramSetting(const std::wstring& name, const std::wstring& value);
std::wstring ReadProgramSetting(const std::wstring& name);  // "<missing>" when absent

// The top-level window captioned `caption` that belongs to process `processId` (any process: 0).
HWND FindTopLevelWindow(const std::wstring& caption, DWORD processId = 0);

}  // namespace dav::testing
