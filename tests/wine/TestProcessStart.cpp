#include "TestProcessStart.h"

#include <cstdio>

namespace dav::testing {

bool MayRetryStart(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_PARAMETER:
    case ERROR_DIRECTORY:
      return false;
    default:
      return true;
  }
}

bool StartTestProcess(const TestProcessStart& start, PROCESS_INFORMATION& process) {
  constexpr int kAttempts = 3;
  process = {};
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::wstring line = start.commandLine;  // CreateProcessW may write into it
    STARTUPINFOW startup = start.startup;
    startup.cb = sizeof startup;
    if (CreateProcessW(start.application, line.data(), nullptr, nullptr, start.inheritHandles,
                       start.flags, nullptr, nullptr, &startup, &process)) {
      return true;
    }
    const DWORD error = GetLastError();
    std::fprintf(stderr, "could not start a process (error %lu, attempt %d of %d): %ls\n", error,
                 attempt, kAttempts, start.commandLine.c_str());
    std::fflush(stderr);
    if (!MayRetryStart(error)) break;
  }
  process = {};
  return false;
}

}  // namespace dav::testing
