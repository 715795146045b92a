// A helper process for the one-copy tests, around the session-wide marker NAME:
//   MarkerProbe hold NAME   creates the marker with a security descriptor that lets nobody else
//                           open it (as a copy running elevated does), signals "NAME.ready" and
//                           keeps the marker until "NAME.done" is signalled.
//   MarkerProbe probe NAME  waits for "NAME.go", takes the marker as the program does, releases
//                           the semaphore "NAME.seen" once, keeps the marker until "NAME.done" and
//                           exits with 1 when another copy counted as running, else 0.
//   MarkerProbe older NAME  a copy built before the quit window: takes the marker "Local\NAME",
//                           shows no quit window but a hidden main window captioned NAME,
//                           signals "NAME.ready" and ends with 0 when its main loop receives the
//                           quit request (the registered "Tarnbeck.DavOdAveduze.Quit").
// Every wait ends after a minute; exit code 2 means that something was missing, 3 that the wait
// ran out.
#include <windows.h>
#include <sddl.h>

#include <string>

#include "app/SingleInstance.h"

namespace {

constexpr DWORD kWait = 60'000;

HANDLE OpenNamedEvent(const std::wstring& name) {
  return OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (L"Local\\" + name).c_str());
}

int Hold(const std::wstring& name) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return 2;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  HANDLE marker = CreateMutexW(&attributes, FALSE, (L"Local\\" + name).c_str());
  LocalFree(descriptor);
  HANDLE ready = OpenNamedEvent(name + L".ready");
  HANDLE done = OpenNamedEvent(name + L".done");
  if (!marker || !ready || !done) return 2;
  SetEvent(ready);
  WaitForSingleObject(done, kWait);
  CloseHandle(marker);
  return 0;
}

int Probe(const std::wstring& name) {
  HANDLE go = OpenNamedEvent(name + L".go");
  HANDLE done = OpenNamedEvent(name + L".done");
  HANDLE seen = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, (L"Local\\" + name + L".seen").c_str());
  if (!go || !done || !seen) return 2;
  if (WaitForSingleObject(go, kWait) != WAIT_OBJECT_0) return 2;
  dav::SingleInstanceMarker marker(name);
  ReleaseSemaphore(seen, 1, nullptr);
  WaitForSingleObject(done, kWait);
  return marker.AnotherInstanceRunning() ? 1 : 0;
}

int Older(const std::wstring& name) {
  HANDLE marker = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  HANDLE ready = OpenNamedEvent(name + L".ready");
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"MarkerProbeOlderCopy";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, name.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                      100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!marker || !ready || !window) return 2;
  const UINT quitRequest = RegisterWindowMessageW(L"Tarnbeck.DavOdAveduze.Quit");
  SetTimer(window, 1, kWait, nullptr);
  SetEvent(ready);
  int result = 3;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == quitRequest) {
      result = 0;
      break;
    }
    if (message.message == WM_TIMER) break;
    DispatchMessageW(&message);
  }
  DestroyWindow(window);
  CloseHandle(marker);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring mode = argv[1];
  if (mode == L"hold") return Hold(argv[2]);
  if (mode == L"probe") return Probe(argv[2]);
  if (mode == L"older") return Older(argv[2]);
  return 2;
}
