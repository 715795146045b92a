// dav_test_helper: a helper in its own process, for tests and benchmarks.
//   dav_test_helper listen NAME   connect (owner text NAME), signal "NAME.ready", then release the
//                                 semaphore "NAME.blocking" at every BlockingStatusChanged and set
//                                 "NAME.terminating" at Terminating, which ends it (so does a
//                                 two-minute limit)
//   dav_test_helper quit          connect and call QuitProgram
// Exit code 0 on success, 2 on bad arguments, 3 when the connection fails.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "HelperClient.h"

namespace {

HANDLE NamedEvent(const std::wstring& name) { return CreateEventW(nullptr, TRUE, FALSE, name.c_str()); }

int Listen(const std::wstring& name) {
  dav::testing::HelperClient helper;
  if (FAILED(helper.Connect())) return 3;
  helper.SetOwner(name);
  HANDLE ready = NamedEvent(name + L".ready");
  HANDLE blocking = CreateSemaphoreW(nullptr, 0, 1000000, (name + L".blocking").c_str());
  HANDLE terminating = NamedEvent(name + L".terminating");
  bool ended = false;
  helper.Events().onEvent = [&](DISPID event) {
    if (event == 3) ReleaseSemaphore(blocking, 1, nullptr);
    if (event == 1) {
      SetEvent(terminating);
      ended = true;
    }
  };
  SetEvent(ready);
  const DWORD end = GetTickCount() + 120000;
  while (!ended && GetTickCount() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CloseHandle(ready);
  CloseHandle(blocking);
  CloseHandle(terminating);
  return 0;
}

int Quit() {
  dav::testing::HelperClient helper;
  if (FAILED(helper.Connect())) return 3;
  helper.QuitProgram();
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(OleInitialize(nullptr))) return 3;
  int code = 2;
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"listen" && argc > 2) code = Listen(argv[2]);
  if (mode == L"quit") code = Quit();
  ExitProcess(static_cast<UINT>(code));
}
