#include "support/sysinfo/SystemInfoTool.h"

#include "platform/errors/PendingError.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {
constexpr std::int32_t kErrFileNotFound = 53;

void ReportUnavailable(ErrorReporter& errors) {
  std::wstring text = L"System Information Is Unavailable At This Time";
  errors.StringError(text);
}

void ReportNotStarted(ErrorReporter& errors) {
  const ErrorTrapScope trap(RuntimeError(kErrFileNotFound, L"File not found"));
  ReportUnavailable(errors);
}
}  // namespace

void LaunchSystemInfo(const MachineStringReader& readMachineString, Shell& shell,
                      ErrorReporter& errors) {
  std::wstring path;
  if (readMachineString(L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH", path)) {
    if (!shell.Start(path, L"")) ReportNotStarted(errors);
    return;
  }
  std::wstring folder;
  if (readMachineString(L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO", folder)) {
    const std::wstring tool = folder + L"\\MSINFO32.EXE";
    if (shell.FileExists(tool)) {
      if (!shell.Start(tool, L"")) ReportNotStarted(errors);
      return;
    }
  }
  ReportUnavailable(errors);
}

}  // namespace dav
