#include "engine/history/LastPopupHotkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

constexpr int kF12 = 123;

// Message boxes that pump messages: while one is up, `duringMessage` runs, as timer ticks do
// inside a real message box's modal loop.
class PumpingPrompts final : public Prompts {
 public:
  PromptAnswer Ask(std::wstring_view text, std::wstring_view caption, PromptButtons buttons,
                   PromptIcon icon) override {
    const PromptAnswer answer = shown.Ask(text, caption, buttons, icon);
    if (duringMessage) duringMessage();
    return answer;
  }
  testing::ScriptedPrompts shown;
  std::function<void()> duringMessage;
};

class LastPopupHotkeyTest : public ::testing::Test {
 protected:
  LastPopupHotkeyTest() {
    values.gLastPopupHotKey = kF12;
    PopupRequest request;
    request.browser = L"IE";
    request.url = L"http://ie.example/";
    internetExplorerEntry = RecordOf(request);
    history.AddPopupToList(internetExplorerEntry);
  }

  void Ticks(int count) {
    for (int i = 0; i < count; ++i) hotkey.OnTick();
  }
  std::size_t Messages() const { return prompts.shown.shown.size(); }
  std::size_t Creations() const {
    std::size_t count = 0;
    for (const auto& call : internetExplorer.calls) count += call == L"Create";
    return count;
  }

  PopupRecord internetExplorerEntry;
  testing::RecordingInternetExplorer internetExplorer;
  testing::FakeShell shell;
  PumpingPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
  PopupHistory history{opener, [] {}};
  testing::FakeKeyState keys;
  ProgramValues values;
  testing::RecordingErrorReporter errors;
  int pendingEventRuns = 0;
  LastPopupHotkey hotkey{history, keys, values, errors, [this] { ++pendingEventRuns; }};
};

TEST_F(LastPopupHotkeyTest, AHeldKeyReopensTheLastPopUpOncePerTick) {
  keys.down.insert(kF12);
  Ticks(3);
  EXPECT_EQ(Creations(), 3u);
  EXPECT_EQ(pendingEventRuns, 3);
  keys.down.clear();
  Ticks(2);
  EXPECT_EQ(Creations(), 3u);
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(LastPopupHotkeyTest, AHeldKeyWithAFailingReopenShowsOneMessage) {
  internetExplorer.failing.insert(L"Create");
  keys.down.insert(kF12);
  // Ticks arrive while the failure's message is up, and go on after it was dismissed.
  prompts.duringMessage = [this] { Ticks(5); };
  Ticks(5);
  EXPECT_EQ(Messages(), 1u);
  EXPECT_EQ(Creations(), 1u);

  // Released and pressed again: the user asks once more, and is told once more.
  keys.down.clear();
  Ticks(1);
  keys.down.insert(kF12);
  Ticks(3);
  EXPECT_EQ(Messages(), 2u);
  EXPECT_TRUE(errors.reports.empty());
}

TEST_F(LastPopupHotkeyTest, NoReopenStartsInsideAnotherOne) {
  // The browser's creation pumps messages too: ticks inside it pass by.
  keys.down.insert(kF12);
  prompts.duringMessage = nullptr;
  int nested = 0;
  PopupHistory* const reopening = &history;
  internetExplorer.onCall = [&](const std::wstring& name) {
    if (name != L"Create" || nested++ > 0) return;
    for (int i = 0; i < 3; ++i) hotkey.OnTick();
    EXPECT_TRUE(reopening->IsReopening());
  };
  Ticks(1);
  EXPECT_EQ(Creations(), 1u);
  EXPECT_FALSE(history.IsReopening());
}

TEST_F(LastPopupHotkeyTest, TheEventsRunAfterAReopenStartNoTickOfTheirOwn) {
  // After each successful reopen the pending events run, and with them the next tick: it passes
  // by instead of reopening one level deeper.
  keys.down.insert(kF12);
  int depth = 0;
  int deepest = 0;
  LastPopupHotkey pumping{history, keys, values, errors, [&] {
                            ++pendingEventRuns;
                            deepest = std::max(deepest, ++depth);
                            if (depth < 50) pumping.OnTick();
                            --depth;
                          }};
  for (int i = 0; i < 3; ++i) pumping.OnTick();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(Creations(), 3u) << "one reopen per tick of the timer";
  EXPECT_EQ(pendingEventRuns, 3);
}

TEST_F(LastPopupHotkeyTest, AnErrorInTheReopenIsReportedAndTheNextTickWorks) {
  keys.down.insert(kF12);
  int failures = 1;
  internetExplorer.onCall = [&](const std::wstring& name) {
    if (name == L"Create" && failures-- > 0) throw std::runtime_error("out of memory");
  };
  Ticks(1);
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].text, L"Error opening the last pop-up");
  EXPECT_FALSE(history.IsReopening());
  // Held since the failure: nothing until the key comes up again.
  Ticks(1);
  keys.down.clear();
  Ticks(1);
  keys.down.insert(kF12);
  Ticks(1);
  EXPECT_EQ(Creations(), 2u);
  EXPECT_EQ(errors.reports.size(), 1u);
}

TEST_F(LastPopupHotkeyTest, AnEntryAddedWhileTheKeyIsHeldOpensAtTheNextTick) {
  history.Clear();
  keys.down.insert(kF12);
  Ticks(2);
  EXPECT_EQ(Creations(), 0u);
  history.AddPopupToList(internetExplorerEntry);
  Ticks(2);
  EXPECT_EQ(Creations(), 2u);
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(LastPopupHotkeyTest, NoKeyChosenNeverReopens) {
  values.gLastPopupHotKey = 0;
  keys.down.insert(kF12);
  Ticks(3);
  EXPECT_EQ(Creations(), 0u);
  EXPECT_EQ(pendingEventRuns, 0);
}

}  // namespace
}  // namespace dav
