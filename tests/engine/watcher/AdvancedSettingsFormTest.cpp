#include "engine/watcher/AdvancedSettingsForm.h"

#include <gtest/gtest.h>

#include <memory>

#include "WatcherFixture.h"

namespace dav {
namespace {

using testing::WatcherSurroundings;

class AdvancedSettingsFormTest : public ::testing::Test {
 protected:
  AdvancedSettingsFormTest() : settings(s.settings), form(settings, [this] { return killer.get(); }) {}

  void Arm() {
    killer = std::make_unique<cKillByHandle>(s.Services());
    killer->AcceleratedKilling(true);
    killer->ReInitObj(kMozillaWindowClass, true);
  }

  WatcherSurroundings s;
  AppSettings settings;
  std::unique_ptr<cKillByHandle> killer;
  AdvancedSettingsForm form;
};

TEST_F(AdvancedSettingsFormTest, BothBoxesLoadTheStoredStateWithCheckedForAnythingElse) {
  const struct {
    const wchar_t* stored;  // nullptr: nothing stored
    int shown;
  } cases[] = {{nullptr, 1}, {L"0", 0}, {L"1", 1}, {L"2", 1}, {L"no", 1}};
  for (const auto& c : cases) {
    if (c.stored) {
      s.settings.Write(L"chkAcceleratedKilling", c.stored);
      s.settings.Write(L"chkAllowFirstWindow", c.stored);
    }
    EXPECT_EQ(form.StoredAcceleratedKilling(), c.shown) << (c.stored ? c.stored : L"<none>");
    EXPECT_EQ(form.StoredAllowFirstWindow(), c.shown) << (c.stored ? c.stored : L"<none>");
  }
}

TEST_F(AdvancedSettingsFormTest, WithoutAWatcherAClickIsOnlyStored) {
  form.AcceleratedKillingClicked(0);
  form.AllowFirstWindowClicked(0);
  EXPECT_EQ(s.settings.Read(L"chkAcceleratedKilling").value_or(L""), L"0");
  EXPECT_EQ(s.settings.Read(L"chkAllowFirstWindow").value_or(L""), L"0");
}

TEST_F(AdvancedSettingsFormTest, AClickReachesTheRunningWatcherAtOnce) {
  Arm();
  form.AcceleratedKillingClicked(0);
  EXPECT_FALSE(killer->AcceleratedKilling());
  form.AcceleratedKillingClicked(1);
  EXPECT_TRUE(killer->AcceleratedKilling());
  EXPECT_EQ(s.settings.Read(L"chkAcceleratedKilling").value_or(L""), L"1");

  form.AllowFirstWindowClicked(0);
  EXPECT_FALSE(killer->AllowFirstWindow());
  EXPECT_EQ(s.settings.Read(L"chkAllowFirstWindow").value_or(L""), L"0");
  // Nothing known yet: allowing the first window allows one.
  killer->iWindowsAllowed(0);
  form.AllowFirstWindowClicked(1);
  EXPECT_TRUE(killer->AllowFirstWindow());
  EXPECT_EQ(killer->iWindowsAllowed(), 1);
}

}  // namespace
}  // namespace dav
