// The one-copy rule between real processes: copies that start together, and a first copy whose
// marker the others may not open.
#include "app/SingleInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "wine/TestProcessStart.h"

namespace dav {
namespace {

constexpr DWORD kDeadline = 60'000;

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (handle_) CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The events and the semaphore of MarkerProbe.cpp, for one marker name of this test's own.
class MarkerScene {
 public:
  explicit MarkerScene(const wchar_t* test)
      : name_(L"DavOdAveduze.SingleInstanceTest." + std::wstring(test) + L"." +
              std::to_wstring(GetCurrentProcessId())),
        ready_(Event(L".ready")),
        go_(Event(L".go")),
        done_(Event(L".done")),
        seen_(CreateSemaphoreW(nullptr, 0, 16, (L"Local\\" + name_ + L".seen").c_str())) {}

  ~MarkerScene() {
    // Probes still waiting for the start (a test that stopped early) go through and end.
    SetEvent(go_.Get());
    SetEvent(done_.Get());
    for (const auto& process : processes_) WaitForSingleObject(process.Get(), kDeadline);
  }

  const std::wstring& Name() const { return name_; }

  HANDLE Start(const wchar_t* mode) {
    testing::TestProcessStart start;
    start.commandLine = L"\"" + std::wstring(DAV_MARKER_PROBE) + L"\" " + mode + L" " + name_;
    start.flags = CREATE_NO_WINDOW;
    PROCESS_INFORMATION process{};
    if (!testing::StartTestProcess(start, process)) return nullptr;
    CloseHandle(process.hThread);
    processes_.emplace_back(process.hProcess);
    return process.hProcess;
  }

  bool HolderReady() { return WaitForSingleObject(ready_.Get(), kDeadline) == WAIT_OBJECT_0; }

  // Lets the probes take the marker at once, waits until each has, then lets them end; their
  // exit codes (1: another copy counted as running).
  std::vector<DWORD> RaceProbes(const std::vector<HANDLE>& probes) {
    SetEvent(go_.Get());
    for (std::size_t i = 0; i < probes.size(); ++i) {
      if (WaitForSingleObject(seen_.Get(), kDeadline) != WAIT_OBJECT_0) break;
    }
    SetEvent(done_.Get());
    std::vector<DWORD> codes;
    for (HANDLE probe : probes) {
      DWORD code = 2;
      if (WaitForSingleObject(probe, kDeadline) == WAIT_OBJECT_0) GetExitCodeProcess(probe, &code);
      codes.push_back(code);
    }
    return codes;
  }

 private:
  Handle Event(const wchar_t* suffix) {
    return Handle(CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + name_ + suffix).c_str()));
  }

  std::wstring name_;
  Handle ready_, go_, done_, seen_;
  std::vector<Handle> processes_;
};

TEST(SingleInstanceTest, OfCopiesStartingTogetherExactlyOneCountsAsFirst) {
  MarkerScene scene(L"Race");
  const std::vector<HANDLE> probes = {scene.Start(L"probe"), scene.Start(L"probe")};
  ASSERT_NE(probes[0], nullptr);
  ASSERT_NE(probes[1], nullptr);
  auto codes = scene.RaceProbes(probes);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<DWORD>{0, 1}));
}

TEST(SingleInstanceTest, AMarkerThatCannotBeOpenedCountsAsAnotherCopyRunning) {
  MarkerScene scene(L"Denied");
  ASSERT_NE(scene.Start(L"hold"), nullptr);
  ASSERT_TRUE(scene.HolderReady());

  // The marker is there, but this process may not open it.
  HANDLE direct = CreateMutexW(nullptr, FALSE, (L"Local\\" + scene.Name()).c_str());
  const DWORD error = GetLastError();
  if (direct) CloseHandle(direct);
  ASSERT_EQ(direct, nullptr);
  ASSERT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));

  EXPECT_TRUE(SingleInstanceMarker(scene.Name()).AnotherInstanceRunning());
  const std::vector<HANDLE> probes = {scene.Start(L"probe"), scene.Start(L"probe")};
  ASSERT_NE(probes[0], nullptr);
  ASSERT_NE(probes[1], nullptr);
  EXPECT_EQ(scene.RaceProbes(probes), (std::vector<DWORD>{1, 1}));
}

}  // namespace
}  // namespace dav
