// The tutorials as the game wires them on a fresh game: the opening dialog, then the first step tutorial whose hint
// buttons send the first vehicle on its route.
#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/resource.h"
#include "game/wiring/game_services.h"
#include "game/wiring/tutorial_parts.h"
#include "roads/input_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using services::TutorialType;

HeadlessGame::Options WithTutorials() {
  HeadlessGame::Options options;
  options.tutorials = true;
  return options;
}

TEST(TutorialWorldTest, TheOpeningDialogLeadsIntoTheFirstRouteWhoseHintsStartIt) {
  HeadlessGame game(WithTutorials());
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  progression::TutorialView& dialogs = game.installer->tutorials().dialogs;
  progression::TutorialStepsView& steps = game.installer->services().tutorials;
  ASSERT_TRUE(dialogs.Open());
  EXPECT_EQ(game.store().GetInt("Tutorial"), 1);
  EXPECT_FALSE(game.installer->inputController().Enabled());

  for (int taps = 0; dialogs.Open() && taps < 40; ++taps) {
    game.Play(0.2);
    dialogs.Tap();
  }
  ASSERT_FALSE(dialogs.Open());
  ASSERT_TRUE(steps.Active());
  EXPECT_EQ(steps.Type(), TutorialType::ROUTE_CREATE_REPEAT);
  EXPECT_EQ(steps.StepIndex(), 1);
  EXPECT_EQ(game.store().GetInt("TutorialStepsROUTE_CREATE_REPEAT"), 1);

  for (int hint = 0; hint < 3; ++hint) {
    game.Play(2.5);
    ASSERT_TRUE(steps.PressHint()) << "hint " << hint;
  }
  EXPECT_FALSE(steps.Active());
  EXPECT_TRUE(game.installer->inputController().Enabled());
  bool onRoute = false;
  for (const auto& harvest : game.installer->routeController().GetHarvests()) {
    onRoute = onRoute || (harvest->IsOnRoute() && harvest->FromBuild()->Name() == "MiningIron" &&
                          harvest->ToBuild()->Name() == "OilPlatform" && harvest->Resource()->Name() == "IronOre");
  }
  EXPECT_TRUE(onRoute);
}

TEST(TutorialWorldTest, SkippingTheOpeningMarksEveryTutorialAndTheNextStartShowsNone) {
  HeadlessGame game(WithTutorials());
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  progression::TutorialStepsView& steps = game.installer->services().tutorials;
  steps.SkipAll();
  game.installer->tutorials().dialogs.Hide();
  EXPECT_TRUE(steps.IsShown(TutorialType::ROUTE_CREATE_REPEAT));
  EXPECT_TRUE(steps.IsShown(TutorialType::ROAD_CREATE));
  EXPECT_TRUE(game.installer->inputController().Enabled());

  HeadlessGame again({.store = &game.store(), .tutorials = true});
  ASSERT_NE(again.installer, nullptr);
  again.Start();
  EXPECT_FALSE(again.installer->tutorials().dialogs.Open());
  EXPECT_FALSE(again.installer->services().tutorials.Active());
}

}  // namespace
}  // namespace quorvale::tests
