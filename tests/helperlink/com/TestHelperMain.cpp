// dav_test_helper: a helper in its own process, for tests and benchmarks.
//   dav_test_helper listen NAME   connect (owner text NAME), signal "NAME.ready", then release the
//                                 semaphore "NAME.blocking" at every BlockingStatusChanged and set
//                                 "NAME.terminating" at Terminating, which ends it (so does a
//                                 two-minute limit)
//   dav_test_helper hang NAME     as listen, but its event handler hangs (without processing
//                                 messages) until "NAME.release" is set or two minutes pass, as a
//                                 browser that hangs does
//   dav_test_helper reconnect NAME  connect, and connect again whenever Terminating arrives (or the
//                                 connection fails), as a browser window that keeps its helper
//                                 does; releases "NAME.connected" at every connection and stops
//                                 when "NAME.stop" is set (or after two minutes)
//   dav_test_helper quit          connect and call QuitProgram
// Exit code 0 on success, 2 on bad arguments, 3 when the connection fails.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "HelperClient.h"

namespace {

HANDLE NamedEvent(const std::wstring& name) { return CreateEventW(nullptr, TRUE, FALSE, name.c_str()); }

int Listen(const std::wstring& name, bool hang) {
  dav::testing::HelperClient helper;
  if (FAILED(helper.Connect())) return 3;
  helper.SetOwner(name);
  HANDLE ready = NamedEvent(name + L".ready");
  HANDLE blocking = CreateSemaphoreW(nullptr, 0, 1000000, (name + L".blocking").c_str());
  HANDLE terminating = NamedEvent(name + L".terminating");
  HANDLE release = NamedEvent(name + L".release");
  bool ended = false;
  helper.Events().onEvent = [&](DISPID event) {
    if (event == 3) ReleaseSemaphore(blocking, 1, nullptr);
    if (event == 1) {
      SetEvent(terminating);
      ended = true;
    }
    if (hang) WaitForSingleObject(release, 120000);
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
  CloseHandle(release);
  return 0;
}

// Processes messages (events arrive as calls) until `done` says so or `milliseconds` pass.
template <typename Done>
void PumpUntil(Done done, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (!done() && GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

int Reconnect(const std::wstring& name) {
  HANDLE connected = CreateSemaphoreW(nullptr, 0, 1000000, (name + L".connected").c_str());
  HANDLE stop = NamedEvent(name + L".stop");
  const auto stopped = [&] { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; };
  const ULONGLONG end = GetTickCount64() + 120000;
  while (!stopped() && GetTickCount64() < end) {
    dav::testing::HelperClient helper;
    if (FAILED(helper.Connect())) {
      PumpUntil(stopped, 100);
      continue;
    }
    helper.SetOwner(name);
    ReleaseSemaphore(connected, 1, nullptr);
    PumpUntil([&] { return stopped() || helper.Events().terminating > 0; }, 120000);
  }
  CloseHandle(connected);
  CloseHandle(stop);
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
  if (mode == L"listen" && argc > 2) code = Listen(argv[2], false);
  if (mode == L"hang" && argc > 2) code = Listen(argv[2], true);
  if (mode == L"reconnect" && argc > 2) code = Reconnect(argv[2]);
  if (mode == L"quit") code = Quit();
  ExitProcess(static_cast<UINT>(code));
}
