// The tutorials as the game wires them on a fresh game: the opening dialog, then the first step tutorial whose hint
// buttons send the first vehicle on its route.
#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "economy/map_content.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "game/wiring/game_services.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/scene_screens.h"
#include "game/wiring/tutorial_parts.h"
#include "platform/tile_map.h"
#include "progression/level_up_window.h"
#include "progression/quest.h"
#include "progression/quests_controller.h"
#include "progression/territory_manager.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using services::TutorialType;

// Walks the tutorials through a headless game in which they are turned on. Two views share the
// work: dialogs, which move on by Tap, and step tutorials, which move on by PressHint or by what
// the player does; the end of a dialog can start a step tutorial. Game time passes only when a
// test calls Play or Step, so the tests let some pass before they press a hint. What has been
// shown is kept in the game's preference store, which is how a second game knows to stay quiet.
// Tests of later tutorials hide the opening dialog first.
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
  // The key is set while the dialog is still open, so the opening is recorded when it starts, not
  // when it ends.
  EXPECT_EQ(game.store().GetInt("Tutorial"), 1);
  EXPECT_FALSE(game.installer->inputController().Enabled());

  // The cap of 40 taps ends the loop even if the dialog never closes; the assertion after it tells
  // the two outcomes apart.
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
    // IsOnRoute is asked first, so the builds and the resource are read only for a harvest that is
    // on a route; once one matches, the flag stays true for the rest of the loop.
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

  // Runs on the first game's store, so it goes by what SkipAll recorded there. The first game is
  // declared earlier and thus destroyed later, which keeps the pointer valid.
  HeadlessGame again({.store = &game.store(), .tutorials = true});
  ASSERT_NE(again.installer, nullptr);
  again.Start();
  EXPECT_FALSE(again.installer->tutorials().dialogs.Open());
  EXPECT_FALSE(again.installer->services().tutorials.Active());
}

// The trigger table: each situation starts its tutorial or its robot line, once the opening is out of the way.
TEST(TutorialWorldTest, LevelUpsAndQuestsStartTheirTutorials) {
  HeadlessGame game(WithTutorials());
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  progression::TutorialView& dialogs = game.installer->tutorials().dialogs;
  progression::TutorialStepsView& steps = game.installer->services().tutorials;
  dialogs.Hide();
  economy::BuildController& builds = game.installer->buildController();
  // Sets the level before emitting the signal, so that its handlers find the new level on the
  // build. A build that is no LevelBuild casts to null and fails here, but the assertion returns
  // from the lambda only, not from the test.
  auto levelUp = [&game, &builds](std::string_view name, int32_t level) {
    auto* build = dynamic_cast<economy::LevelBuild*>(builds.GetBuild(name));
    ASSERT_NE(build, nullptr) << name;
    build->SetLevel(level);
    game.installer->levelUpWindow().OnLevelUp.Emit(*build);
  };

  levelUp("ExplorationLab", 1);
  ASSERT_TRUE(dialogs.Open());
  EXPECT_EQ(dialogs.Type(), progression::TutorialView::DialogType::BUILD);
  dialogs.Hide();

  const economy::Resource* components = builds.GetStorage()->GetResource("SimpleComponent");
  ASSERT_NE(components, nullptr);
  // Taken before the level-up, because the demonstration adds to whatever the storage already
  // holds; only the difference is compared with STORAGE_DEMO_STEPS.
  const int32_t before = components->Count();
  levelUp("StorageLevel", 2);
  ASSERT_TRUE(dialogs.Open());
  EXPECT_EQ(dialogs.LineCount(), 1U);
  // Its end shows the storage filling up, then the storage tutorial.
  for (int taps = 0; dialogs.Open() && taps < 10; ++taps) {
    game.Play(0.5);
    dialogs.Tap();
  }
  game.Play(3.0);
  EXPECT_EQ(components->Count() - before, progression::TutorialStepsView::STORAGE_DEMO_STEPS);
  EXPECT_TRUE(steps.Active());
  EXPECT_EQ(steps.Type(), TutorialType::STORAGE_UPGRADE);
  ASSERT_TRUE(steps.PressHint());
  EXPECT_FALSE(steps.Active());
  // Its hint opened the vehicle list.
  EXPECT_TRUE(game.installer->screens().vehicleList->IsOpen());
  game.installer->screens().vehicleList->Close();
  // The robot has the last word once the storage tutorial is over; a level raised by hand asked for a level-up
  // window of its own, which comes first in the queue.
  EXPECT_FALSE(dialogs.Open());
  ASSERT_TRUE(game.installer->levelUpWindow().Active());
  game.installer->levelUpWindow().Close();
  // Waits in small steps for the dialog, for at most 100 * 0.05 = 5 seconds of game time.
  for (int frames = 0; !dialogs.Open() && frames < 100; ++frames) {
    game.Play(0.05);
  }
  EXPECT_TRUE(dialogs.Open());
  dialogs.Hide();

  // A quest filled in by hand and reported as completed stands for playing it through: build the
  // ExplorationLab to level 2.
  progression::Quest lab;
  lab.Type = progression::QuestType::Build;
  lab.BuildFrom = "ExplorationLab";
  lab.Level = 2;
  game.installer->questsController().OnCompleted.Emit(lab);
  EXPECT_TRUE(steps.Active());
  EXPECT_EQ(steps.Type(), TutorialType::ROAD_CREATE);
  EXPECT_EQ(game.store().GetInt("TutorialStepsROAD_CREATE"), 1);
}

TEST(TutorialWorldTest, TheRoadTutorialBuildsTheRoadOnTheMapsCellsOnceTheMarkerIsDraggedHome) {
  HeadlessGame game(WithTutorials());
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  game.installer->tutorials().dialogs.Hide();
  const economy::RoadTutorialCells& cells = game.installer->mapContent().roadTutorial;
  progression::TutorialStepsView& steps = game.installer->services().tutorials;
  roads::RoadController& roads = game.installer->roadController();
  auto frame = [&game](float seconds = 0.05F) {
    game.Step(1, seconds);
    game.input.EndFrame();
  };
  auto at = [&game](hexmap::Cell cell) {
    const platform::MapPoint world = game.installer->tileMap().CellToWorld({cell.x, cell.y, 0});
    return game.camera.WorldToScreen({world.x, world.y, 0.0F});
  };
  // The target must lack a road at first, or the last check of the test would pass without the
  // tutorial building one.
  ASSERT_FALSE(roads.RoadNeighbours().Contains(cells.target));
  // The tutorial comes with the exploration lab's second level, when the land it builds on is open.
  game.installer->roadMode().territories->OpenAllTerritories();

  steps.Show(TutorialType::ROAD_CREATE);
  ASSERT_TRUE(steps.Active());
  for (int hint = 0; hint < 3; ++hint) {
    game.Play(2.5);
    ASSERT_TRUE(steps.PressHint()) << "hint " << hint;
    frame();
  }
  ASSERT_TRUE(roads.RoadMode());
  // The index starts at 1 and each of the three hints moved it on by one: 1 + 3 = 4.
  EXPECT_EQ(steps.StepIndex(), 4);
  // The drag hint has no button: the player moves the target marker from where the tutorial put it.
  EXPECT_FALSE(steps.PressHint());
  game.Play(0.5);
  const auto placed = game.installer->tutorials().world->TargetMarkerCell();
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(*placed, cells.hint) << placed->x << "," << placed->y;
  // Press, move and release each get a frame of their own, so the game sees a drag from the hint
  // cell to the target and not a jump.
  game.input.Press(at(cells.hint));
  frame();
  game.input.MoveTo(at(cells.target));
  frame(0.1F);
  game.input.Release();
  frame();
  // Read before the index is checked, since the failure message uses the marker's cell.
  const auto marker = game.installer->tutorials().world->TargetMarkerCell();
  ASSERT_TRUE(marker.has_value());
  ASSERT_EQ(steps.StepIndex(), 5) << "the marker stands at " << marker->x << "," << marker->y;
  game.Play(0.5);
  ASSERT_TRUE(steps.PressHint());
  game.Play(0.5);
  EXPECT_FALSE(steps.Active());
  EXPECT_TRUE(roads.RoadNeighbours().Contains(cells.target));
}

}  // namespace
}  // namespace quorvale::tests
