#include "engine/positioner/BrowserPositioner.h"

#include <gtest/gtest.h>

#include <limits>

namespace dav {
namespace {

// The positioner as the main window holds it after loading: toolbars marked as shown.
cBrowserPositioner AfterMainWindowLoad() {
  cBrowserPositioner positioner;
  positioner.SetToolbarVisible(true);
  return positioner;
}

TEST(BrowserPositioner, StartsEmptyAndTheMainWindowsLoadAddsTheToolbars) {
  const cBrowserPositioner fresh;
  EXPECT_FALSE(fresh.HasToolbar || fresh.HasMenuBar || fresh.HasStatusBar);
  EXPECT_EQ(fresh.lHeight, 0);

  const auto loaded = AfterMainWindowLoad();
  EXPECT_TRUE(loaded.HasToolbar);
  EXPECT_EQ(loaded.lHeight, 80);
}

TEST(BrowserPositioner, AllBarsOnAfterLoadAddsOnlyTheMenuAndStatusBars) {
  auto positioner = AfterMainWindowLoad();
  positioner.setAllToolBarsVisibility(true);
  EXPECT_EQ(positioner.lHeight, 80 + 22 + 20);
  EXPECT_TRUE(positioner.HasToolbar && positioner.HasMenuBar && positioner.HasStatusBar);
}

TEST(BrowserPositioner, RequestWithoutBarsGrowsByEveryBarWhenToolbarsAreRestored) {
  auto positioner = AfterMainWindowLoad();
  // The browser's window events set the properties directly, without height corrections.
  positioner.HasToolbar = false;
  positioner.HasMenuBar = false;
  positioner.HasStatusBar = false;
  positioner.lHeight = 300;
  positioner.setAllToolBarsVisibility(true);
  EXPECT_EQ(positioner.lHeight, 422);
  EXPECT_TRUE(positioner.HasToolbar && positioner.HasMenuBar && positioner.HasStatusBar);
}

struct BarCase {
  const char* name;
  void (cBrowserPositioner::*set)(bool);
  bool cBrowserPositioner::*flag;
  std::int32_t allowance;
};

class EachBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(EachBar, GrowsOnceWhenShownAndShrinksWhenHidden) {
  const auto& bar = GetParam();
  cBrowserPositioner positioner;
  positioner.lHeight = 500;
  (positioner.*bar.set)(true);
  EXPECT_EQ(positioner.lHeight, 500 + bar.allowance);
  (positioner.*bar.set)(true);
  EXPECT_EQ(positioner.lHeight, 500 + bar.allowance) << "a second show must not grow again";
  EXPECT_TRUE(positioner.*bar.flag);

  (positioner.*bar.set)(false);
  EXPECT_EQ(positioner.lHeight, 500);
  (positioner.*bar.set)(false);
  EXPECT_EQ(positioner.lHeight, 500);
  EXPECT_FALSE(positioner.*bar.flag);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, EachBar,
    ::testing::Values(
        BarCase{"StatusBar", &cBrowserPositioner::SetStatusBarVisible, &cBrowserPositioner::HasStatusBar, 20},
        BarCase{"MenuBar", &cBrowserPositioner::SetMenuBarVisible, &cBrowserPositioner::HasMenuBar, 22},
        BarCase{"Toolbar", &cBrowserPositioner::SetToolbarVisible, &cBrowserPositioner::HasToolbar, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrowserPositioner, HidingTheToolbarOfA500PixelWindowLeaves420) {
  cBrowserPositioner positioner;
  positioner.HasToolbar = true;
  positioner.lHeight = 500;
  positioner.SetToolbarVisible(false);
  EXPECT_EQ(positioner.lHeight, 420);
}

TEST(BrowserPositioner, AllBarsOffShrinksByEveryShownBar) {
  auto positioner = AfterMainWindowLoad();
  positioner.setAllToolBarsVisibility(true);
  positioner.setAllToolBarsVisibility(false);
  EXPECT_EQ(positioner.lHeight, 0);
  EXPECT_FALSE(positioner.HasToolbar || positioner.HasMenuBar || positioner.HasStatusBar);
}

// A page may ask for any 32-bit height; adding or removing bars stops at the range's ends.
TEST(BrowserPositioner, HeightsAtTheEndsOfTheRangeAreHeldThereInsteadOfWrapping) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t requested;
    bool show;
    std::int32_t expected;
  };
  for (const Case c : {Case{kMax, true, kMax}, Case{kMax - 100, true, kMax},
                       Case{kMax - 122, true, kMax}, Case{kMin, false, kMin},
                       Case{kMin + 100, false, kMin}, Case{kMin, true, kMin + 122}}) {
    cBrowserPositioner positioner;
    positioner.HasToolbar = positioner.HasMenuBar = positioner.HasStatusBar = !c.show;
    positioner.lHeight = c.requested;
    positioner.setAllToolBarsVisibility(c.show);
    EXPECT_EQ(positioner.lHeight, c.expected) << c.requested << (c.show ? " shown" : " hidden");
  }
}

TEST(ResetPositioner, ClearsTheGeometryAndKeepsTheBarFlags) {
  cBrowserPositioner positioner;
  positioner.lLeft = 10;
  positioner.lTop = 20;
  positioner.lWidth = 300;
  positioner.lHeight = 200;
  positioner.HasMenuBar = true;
  positioner.HasStatusBar = false;
  positioner.HasToolbar = true;

  ResetPositioner(positioner);

  EXPECT_EQ(positioner.lLeft, 0);
  EXPECT_EQ(positioner.lTop, 0);
  EXPECT_EQ(positioner.lWidth, 0);
  EXPECT_EQ(positioner.lHeight, 0);
  EXPECT_TRUE(positioner.HasMenuBar);
  EXPECT_FALSE(positioner.HasStatusBar);
  EXPECT_TRUE(positioner.HasToolbar);
}

}  // namespace
}  // namespace dav
