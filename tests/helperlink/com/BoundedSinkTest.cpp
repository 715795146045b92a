// A helper's event sink is called only within the bound. When the sink cannot be given its proxy in
// time (no thread to fetch it, or the fetch does not end in time) or a call's thread cannot be
// started, the call answers as one that timed out, without calling the helper, so that the helper
// is dropped. The threads are started through a stand-in that refuses or holds them.
#include "helperlink/com/BoundedSink.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include <climits>
#include <memory>
#include <string>

#include "DavOdAveduze_h.h"
#include "EventCountingSink.h"
#include "helperlink/com/UnreachableClient.h"
#include "platform/win32/DetachedThread.h"

namespace dav {
namespace {

constexpr DISPID kBlockingStatusChanged = 3;
constexpr std::uint32_t kBound = 300;

// What the stand-in does with the thread starts it is asked for.
struct ThreadScript {
  int granted = INT_MAX;   // starts that get a thread; the ones after fail
  bool holdFirst = false;  // the first thread waits for `release` before it runs its work
};

class ScriptedThreads {
 public:
  explicit ScriptedThreads(ThreadScript script) : state_(std::make_shared<State>(script)) {}

  BoundedSink::ThreadStarter Starter() const {
    return [state = state_](std::function<void()> work) {
      if (state->starts >= state->script.granted) {
        ++state->starts;
        return false;
      }
      const bool hold = state->script.holdFirst && state->starts == 0;
      ++state->starts;
      if (!hold) return StartDetachedThread(std::move(work));
      return StartDetachedThread([state, work = std::move(work)] {
        WaitForSingleObject(state->release, 30000);
        work();
        SetEvent(state->heldDone);
      });
    };
  }

  int Starts() const { return state_->starts; }
  // Lets the held thread run its work and waits for its end, serving calls meanwhile (its work
  // may call back into this apartment). True when it ended.
  bool ReleaseHeld() const {
    SetEvent(state_->release);
    DWORD index = 0;
    const HRESULT hr = CoWaitForMultipleHandles(0, 30000, 1, &state_->heldDone, &index);
    return hr == S_OK;
  }

 private:
  struct State {
    explicit State(ThreadScript s) : script(s) {}
    ~State() {
      CloseHandle(release);
      CloseHandle(heldDone);
    }
    ThreadScript script;
    int starts = 0;  // only the test's thread starts threads
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE heldDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  };
  std::shared_ptr<State> state_;
};

class BoundedSinkTest : public ::testing::Test {
 protected:
  // One apartment for the whole program's life, as the program has (see PopUpIfaceTest).
  static void SetUpTestSuite() { OleInitialize(nullptr); }
  static void TearDownTestSuite() { OleUninitialize(); }
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    sink_->Release();
    CoUninitialize();
  }

  testing::EventCountingSink* sink_ = new testing::EventCountingSink(DIID___cPopUpIface);
};

TEST_F(BoundedSinkTest, WithItsThreadsASinkIsCalledWithinTheBound) {
  ScriptedThreads threads({});
  BoundedSink sink(sink_, kBound, threads.Starter());
  EXPECT_EQ(sink.Call(kBlockingStatusChanged, kBound), S_OK);
  EXPECT_EQ(sink_->blockingChanged, 1);
  EXPECT_EQ(threads.Starts(), 2) << "one thread fetched the proxy, one made the call";
}

struct NoCallCase {
  const char* name;
  ThreadScript script;
};

class WithoutItsThreads : public BoundedSinkTest, public ::testing::WithParamInterface<NoCallCase> {};

TEST_P(WithoutItsThreads, TheSinkIsNeverCalledAndTheCallAnswersAsTimedOut) {
  ScriptedThreads threads(GetParam().script);
  {
    BoundedSink sink(sink_, kBound, threads.Starter());
    for (int event = 0; event < 2; ++event) {
      const HRESULT hr = sink.Call(kBlockingStatusChanged, kBound);
      EXPECT_EQ(hr, kHelperCallTimedOut);
      EXPECT_TRUE(IsUnreachableClient(hr)) << "such a helper is dropped";
    }
  }
  if (GetParam().script.holdFirst) {
    // The proxy that arrives after the bound is let go, never used.
    EXPECT_TRUE(threads.ReleaseHeld());
  }
  EXPECT_EQ(sink_->blockingChanged, 0) << "not called directly, without the bound";
}

INSTANTIATE_TEST_SUITE_P(
    Threads, WithoutItsThreads,
    ::testing::Values(NoCallCase{"NoThreadToFetchTheProxy", {0, false}},
                      NoCallCase{"TheProxyDoesNotArriveInTime", {INT_MAX, true}},
                      NoCallCase{"NoThreadForTheCall", {1, false}}),
    [](const ::testing::TestParamInfo<NoCallCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dav
