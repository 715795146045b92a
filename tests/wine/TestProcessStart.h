#pragma once
// Starting another process from a Windows test program.
//
// Under Wine a process start fails now and then before the new program's own code has run: the
// loader could not map a page it needs at a fixed address ("failed to map the shared user data"),
// and CreateProcessW fails although nothing is wrong with the program. Such a start is tried again,
// and every failed attempt is written to stderr. A program that did start is never started again:
// whatever it does after that, including failing, is the test's business.
#include <windows.h>

#include <string>

namespace dav::testing {

struct TestProcessStart {
  std::wstring commandLine;
  const wchar_t* application = nullptr;  // as CreateProcessW's first argument
  DWORD flags = 0;
  bool inheritHandles = false;
  STARTUPINFOW startup{};  // cb is set when the process is started
};

// CreateProcessW with the retry above. True when the process started; `process` then holds its
// handles, which the caller closes.
bool StartTestProcess(const TestProcessStart& start, PROCESS_INFORMATION& process);

// Whether a failed CreateProcessW is worth another try: anything but an error that names the file
// or the request itself, which a second try would meet again.
bool MayRetryStart(DWORD error);

}  // namespace dav::testing
