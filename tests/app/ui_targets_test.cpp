#include "app/ui_targets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale::app {
namespace {

class UiTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    targets.Add("panel", {0, 0, 100, 100}, [this] { runs.push_back("panel"); });
    // Drawn later, so on top of the panel where they overlap.
    targets.Add("item", {10, 10, 20, 20}, [this] { runs.push_back("item"); });
    targets.Add("item", {60, 60, 20, 20}, [this] { runs.push_back("second item"); });
    targets.Add("band", {0, 200, 100, 50}, nullptr);
  }

  UiTargets targets;
  std::vector<std::string> runs;
};

TEST_F(UiTargetsTest, ATapRunsTheTopmostTargetWhenPressAndReleaseLandOnIt) {
  targets.Press(15, 15);
  EXPECT_TRUE(targets.Pressing());
  EXPECT_TRUE(targets.Release(25, 25));
  EXPECT_FALSE(targets.Pressing());
  targets.Press(50, 50);
  EXPECT_TRUE(targets.Release(50, 50));
  EXPECT_EQ(runs, (std::vector<std::string>{"item", "panel"}));

  // Pressed on the item, let go outside it: a drag off the button runs nothing, and neither does a release with no
  // press, or a press on a target without an action.
  targets.Press(15, 15);
  EXPECT_FALSE(targets.Release(90, 5));
  EXPECT_FALSE(targets.Release(15, 15));
  targets.Press(150, 150);
  EXPECT_FALSE(targets.Pressing());
  targets.Press(10, 210);
  EXPECT_FALSE(targets.Release(10, 210));
  EXPECT_EQ(runs.size(), 2U);
}

TEST_F(UiTargetsTest, KeysAreFoundByNameAndByPlace) {
  // Two targets under one key: the one drawn last (on top) is the one a script aims at.
  EXPECT_EQ(targets.Find("item"), (UiRect{60, 60, 20, 20}));
  EXPECT_FALSE(targets.Find("missing").has_value());
  EXPECT_EQ(targets.KeyAt(12, 12), "item");
  EXPECT_EQ(targets.KeyAt(99.5F, 99.5F), "panel");
  EXPECT_EQ(targets.KeyAt(100, 100), "") << "the right and lower edges lie outside";
  EXPECT_TRUE(targets.Covers(50, 220));

  // An action that rebuilds the targets runs safely.
  UiTargets rebuilt;
  rebuilt.Add("self", {0, 0, 10, 10}, [&rebuilt] { rebuilt.Clear(); });
  rebuilt.Press(5, 5);
  EXPECT_TRUE(rebuilt.Release(5, 5));
  EXPECT_EQ(rebuilt.Size(), 0U);
}

TEST_F(UiTargetsTest, APassiveTargetIsFoundForScriptsButLeavesThePressToWhatLiesUnderIt) {
  targets.AddPassive("build:open:Quarry", {300, 300, 40, 40});
  targets.AddPassive("build:open:Panelled", {20, 20, 5, 5});
  EXPECT_EQ(targets.Find("build:open:Quarry"), (UiRect{300, 300, 40, 40}));
  EXPECT_FALSE(targets.Covers(310, 310)) << "the map takes the tap";
  targets.Press(310, 310);
  EXPECT_FALSE(targets.Pressing());
  // Under a real target, the real one answers.
  EXPECT_EQ(targets.KeyAt(21, 21), "item");
  targets.Clear();
  EXPECT_FALSE(targets.Find("build:open:Quarry").has_value());
}

}  // namespace
}  // namespace quorvale::app
