#include "app/Startup.h"

#include <gtest/gtest.h>

#include "fakes/MemorySettingsStore.h"
#include "platform/errors/RuntimeError.h"

namespace dav {
namespace {

using testing::MemorySettingsStore;

TEST(RecordVersion, FirstRunStoresThisVersion) {
  MemorySettingsStore store;
  AppSettings settings(store);
  RecordVersion(settings);
  EXPECT_EQ(store.Read(L"Version").value_or(L""), L"3.0.9");
}

TEST(RecordVersion, OnlyAnOlderMajorVersionIsRewritten) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* after;
  };
  for (const Case& c : {Case{L"2.5.1", L"3.0.9"}, Case{L"3.0.9", L"3.0.9"}, Case{L"3.1", L"3.1"},
                        Case{L"4.0.0", L"4.0.0"}, Case{L"10.0", L"3.0.9"}}) {
    MemorySettingsStore store;
    store.Write(L"Version", c.stored);
    store.writes = 0;
    AppSettings settings(store);
    RecordVersion(settings);
    EXPECT_EQ(store.Read(L"Version").value_or(L""), c.after) << "stored " << store.writes;
  }
}

TEST(RecordVersion, NothingIsWrittenWhenTheVersionIsCurrent) {
  MemorySettingsStore store;
  store.Write(L"Version", L"3.0.9");
  store.writes = 0;
  AppSettings settings(store);
  RecordVersion(settings);
  EXPECT_EQ(store.writes, 0);
}

TEST(RecordVersion, AStoredVersionNotStartingWithADigitRaises) {
  for (const wchar_t* stored : {L"x3.0", L"", L" 3"}) {
    MemorySettingsStore store;
    store.Write(L"Version", stored);
    AppSettings settings(store);
    EXPECT_THROW(RecordVersion(settings), RuntimeError);
  }
}

TEST(IEVersionSupported, RefusesOnlyThreeAndFour) {
  EXPECT_FALSE(IEVersionSupported(3));
  EXPECT_FALSE(IEVersionSupported(4));
  EXPECT_FALSE(IEVersionSupported(40));  // the rule looks at the first digit only
  for (int version : {0, 1, 2, 5, 6, 7, 9, 10, 11, -4}) {
    EXPECT_TRUE(IEVersionSupported(version)) << version;
  }
}

TEST(Startup, DataFolderAndGateTexts) {
  EXPECT_EQ(DataFolderBelow(L"C:\\Program Files\\Dav"), L"C:\\Program Files\\Dav\\Files\\");
  EXPECT_EQ(BrowserGateMessage(),
            L"Your Internet Explorer Version is too old to work with this program. Visit "
            L"windowsupdate.microsoft.com for a free browser upgrade.");
}

}  // namespace
}  // namespace dav
