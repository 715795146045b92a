// The running program against Netscape-like windows of another program (the browser window
// fixture), with its settings written before it starts: the first browser lives when it shows its
// address bar, later windows of the class are closed, in accelerated mode without history and
// otherwise with an entry that carries the address read from the window's address bar, and an
// address holding a protected entry is spared.
//
// Each later window opens at the bottom of the stacking order: a pass lists new windows top first
// and closes from the last one up, so the outcome is the same whether the program met the first
// browser in an earlier pass or meets both windows in one, however the machine is loaded.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FindControl.h"
#include "ProgramUnderTest.h"
#include "RunningProgramView.h"
#include "WaitUntil.h"
#include "engine/fixtures/FixtureProcess.h"
#include "ui/ControlIds.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr wchar_t kReportPlacement[] = L"--report-placement";
constexpr wchar_t kFirstBrowser[] =
    L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/";
constexpr auto kDeadline = std::chrono::seconds(60);

// The program's data folder: "Files" beside the executable.
std::wstring DataFolder() {
  std::wstring path = ProgramUnderTest::ExecutablePath();
  path.erase(path.find_last_of(L'\\') + 1);
  return path + L"Files\\";
}

RECT WindowPlace(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  return place;
}

bool SamePlace(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Keeps posted messages waiting in the program's queue. A timer's message is taken only when no
// posted message waits, so the blocking timer cannot tick meanwhile; window announcements, which
// are taken before posted messages, still arrive. Each message (a width for the hidden list's last
// column, beyond its visible width) costs the program more than it costs this process to post.
class TickHold {
 public:
  // The history list lives on a tab page, so it is looked up among the window's descendants.
  explicit TickHold(HWND programWindow) : list_(FindControl(programWindow, IDC_LVPopups)) {
    if (list_ == nullptr) ADD_FAILURE() << "no history list to hold the ticks off with";
  }

  // Holds the ticks off until `done` or the end of `span`; true when `done` came.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    Post(kFirstBurst);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      Post(kBurst);
    }
    return done();
  }

 private:
  static constexpr int kMarkerColumn = 11;
  static constexpr int kFirstBurst = 3000;
  static constexpr int kBurst = 200;

  void Post(int count) {
    for (int i = 0; i < count; ++i) PostMessageW(list_, LVM_SETCOLUMNWIDTH, kMarkerColumn, 60 + (width_++ % 2));
  }

  HWND list_;
  int width_ = 0;
};

class NetscapeBlockingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveProgramSettings();
    WriteProgramSetting(L"chkNetscapeNavigator", L"1");
  }

  void TearDown() override {
    program_.Kill();
    RemoveProgramSettings();
  }

  // Starts the program and waits for its main window (the last step of loading it).
  void StartProgram() {
    ASSERT_TRUE(program_.Start());
    ASSERT_TRUE(WaitUntil(
        [&] { return (mainWindow_ = FindTopLevelWindow(kTitle, program_.ProcessId())) != nullptr; },
        kDeadline));
    view_ = std::make_unique<RunningProgramView>(mainWindow_, program_.ProcessId());
  }

  static std::unique_ptr<FixtureProcess> Open(const std::wstring& spec) {
    auto fixture = std::make_unique<FixtureProcess>(std::vector<std::wstring>{kReportPlacement, spec});
    EXPECT_TRUE(fixture->Ready());
    return fixture;
  }

  // Waits until `events` (in this order, others between them allowed) were reported for the
  // fixture's window.
  static bool WaitForEvents(FixtureProcess& fixture, const std::vector<std::string>& events) {
    return WaitUntil([&] {
      std::size_t matched = 0;
      for (const std::string& event : fixture.EventsOf(fixture.WindowAt(0))) {
        if (matched < events.size() && event == events[matched]) ++matched;
      }
      return matched == events.size();
    }, kDeadline);
  }

  int HistoryCount() const { return view_->HistoryCount().value_or(-1); }
  std::wstring Counter() const { return view_->CounterCaption().value_or(L"<no answer>"); }

  ProgramUnderTest program_;
  HWND mainWindow_ = nullptr;
  std::unique_ptr<RunningProgramView> view_;
};

TEST_F(NetscapeBlockingEndToEnd, AcceleratedTheFirstBrowserLivesAndLaterWindowsAreClosedWithoutHistory) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());  // "chkAcceleratedKilling" unset: on
  auto browser = Open(kFirstBrowser);

  for (const wchar_t* address : {L"http://ads.example/one", L"http://ads.example/two"}) {
    auto popup = Open(std::wstring(L"moz|caption=Netscape 6 - pop-up|depth=3|bar=2|bottom|edit=") + address);
    ASSERT_TRUE(popup->WaitForClosedCount(1, kDeadline)) << "pop-up " << popup->Windows()[0].caption;
    // The next pop-up opens once this one is gone and a tick has run.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(popup->WindowAt(0)); }, kDeadline));
    ASSERT_TRUE(view_->RunOneTick());
  }
  // The first pop-up's pass had ended before the second one was found.

  EXPECT_TRUE(browser->Closed().empty());
  EXPECT_TRUE(IsWindow(browser->WindowAt(0)));
  EXPECT_EQ(HistoryCount(), 0);
  EXPECT_EQ(Counter(), L"Pop Ups Killed: 0");
}

TEST_F(NetscapeBlockingEndToEnd, AFirstBrowserWhoseAddressBarIsHiddenIsClosed) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  auto hiddenBar = Open(L"moz|caption=Netscape 6|depth=3|bar=2|barhidden");
  EXPECT_TRUE(hiddenBar->WaitForClosedCount(1, kDeadline));
}

TEST_F(NetscapeBlockingEndToEnd, WithoutAccelerationTheEntryCarriesTheAddressReadFromTheAddressBar) {
  WriteProgramSetting(L"chkAcceleratedKilling", L"0");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  auto browser = Open(kFirstBrowser);

  // The address bar is filled only after a while, as a loading browser does. The pop-up is
  // hidden while the program waits for its address, then closed.
  const std::wstring address = L"http://ads.example/offer.html?id=7";
  auto popup = Open(L"moz|caption=Netscape 6 - pop-up|depth=3|bar=2|bottom|delay=800|edit=" + address);
  ASSERT_TRUE(popup->WaitForClosedCount(1, kDeadline));
  EXPECT_TRUE(WaitForEvents(*popup, {"hidden", "closed"}));
  ASSERT_TRUE(WaitUntil([&] { return HistoryCount() == 1; }, kDeadline)) << HistoryCount();

  const std::vector<std::pair<int, std::wstring>> expected = {
      {0, address}, {1, L"0"},  {2, L""},  {3, L""},     {4, L""},     {5, L"0"},
      {6, L"0"},    {7, L"0"},  {8, L"0"}, {9, L"True"}, {10, L"True"}, {11, L"True"}};
  for (const auto& [column, text] : expected) {
    EXPECT_EQ(view_->HistoryText(0, column).value_or(L"<no answer>"), text) << "column " << column;
  }
  EXPECT_TRUE(WaitUntil([&] { return Counter() == L"Pop Ups Killed: 1"; }, kDeadline)) << Counter();
  EXPECT_TRUE(browser->Closed().empty());
  EXPECT_TRUE(IsWindow(browser->WindowAt(0)));
}

class ProtectedSitesEndToEnd : public NetscapeBlockingEndToEnd {
 protected:
  void SetUp() override {
    NetscapeBlockingEndToEnd::SetUp();
    WriteProgramSetting(L"chkAcceleratedKilling", L"0");
    // The list file as the program writes it: ANSI text, CR LF after every line.
    ASSERT_TRUE(WriteWholeFile(ListFile(), "Wanted-Site.example\r\n"));
  }
  void TearDown() override {
    NetscapeBlockingEndToEnd::TearDown();
    DeleteFileW(ListFile().c_str());
  }
  static std::wstring ListFile() { return DataFolder() + L"ProtectedTitles.txt"; }
};

TEST_F(ProtectedSitesEndToEnd, APopupWhoseAddressHoldsAProtectedEntryIsSparedAndShownAgainWhereItWas) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  auto browser = Open(kFirstBrowser);

  // The entry matches whatever the case, anywhere in the address.
  auto wanted = Open(
      L"moz|caption=Netscape 6 - wanted|depth=3|bar=2|bottom|edit=http://www.WANTED-site.example/offer");
  const HWND wantedWindow = wanted->WindowAt(0);
  // Where the fixture made it (its first frame: 40,40, 400 x 300). Reading the place here could
  // already see the hidden one: the running program may have taken the window in the meantime.
  const RECT placeBefore{40, 40, 440, 340};
  auto unwanted =
      Open(L"moz|caption=Netscape 6 - unwanted|depth=3|bar=2|bottom|edit=http://ads.example/unwanted");

  // Reading the address hid the protected pop-up; sparing it shows it again.
  ASSERT_TRUE(WaitForEvents(*wanted, {"hidden", "shown"})) << "the protected pop-up was not dealt with";
  ASSERT_TRUE(unwanted->WaitForClosedCount(1, kDeadline));
  // The counter moves last in recording an entry, after the alert has run.
  ASSERT_TRUE(WaitUntil([&] { return Counter() == L"Pop Ups Killed: 1"; }, kDeadline)) << Counter();
  EXPECT_EQ(HistoryCount(), 1);
  EXPECT_EQ(view_->HistoryText(0, 0).value_or(L"<no answer>"), L"http://ads.example/unwanted");

  EXPECT_TRUE(wanted->Closed().empty());
  EXPECT_TRUE(IsWindow(wantedWindow));
  EXPECT_TRUE(IsWindowVisible(wantedWindow));
  EXPECT_TRUE(SamePlace(WindowPlace(wantedWindow), placeBefore)) << "the spared pop-up is not back where it was";
  EXPECT_TRUE(browser->Closed().empty());
}

// With instant blocking (the default) the program closes a pop-up as soon as the system announces
// its window: here while its blocking timer cannot tick at all. With "InstantBlocking" 0 the same
// hold keeps the pop-up alive, and the tick closes it once the hold ends.
TEST_F(NetscapeBlockingEndToEnd, InstantBlockingClosesAPopupWhileTheTimerCannotTick) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  auto browser = Open(kFirstBrowser);
  ASSERT_TRUE(view_->RunOneTick());
  auto popup = Open(L"moz|caption=Netscape 6 - pop-up|depth=3|bar=2|after=500");
  TickHold hold(mainWindow_);
  EXPECT_TRUE(hold.Until([&] { return !popup->Closed().empty(); }, kDeadline));
  ASSERT_EQ(popup->Opened().size(), 1u);
  EXPECT_EQ(popup->Closed(), std::vector<HWND>{popup->Opened()[0]});
  EXPECT_TRUE(browser->Closed().empty());
}

TEST_F(NetscapeBlockingEndToEnd, WithInstantBlockingOffTheTickAloneClosesPopups) {
  WriteProgramSetting(L"InstantBlocking", L"0");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  auto browser = Open(kFirstBrowser);
  ASSERT_TRUE(view_->RunOneTick());
  auto popup = Open(L"moz|caption=Netscape 6 - pop-up|depth=3|bar=2|after=500");
  {
    TickHold hold(mainWindow_);
    ASSERT_TRUE(hold.Until([&] { return !popup->Opened().empty(); }, kDeadline));
    EXPECT_FALSE(hold.Until([&] { return !popup->Closed().empty(); }, std::chrono::milliseconds(1500)))
        << "closed while the timer could not tick";
  }
  EXPECT_TRUE(popup->WaitForClosedCount(1, kDeadline));
  EXPECT_TRUE(browser->Closed().empty());
}

}  // namespace
}  // namespace dav::testing
