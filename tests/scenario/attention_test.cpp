// The border pointers on the shipped world: the quest's pointers while nothing is selected, the selection's while a
// resource is, and the quest's again once the selection ends; and the people counter's hop.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "game/save/game_controller.h"
#include "game/wiring/scene_screens.h"
#include "progression/level_up_window.h"
#include "progression/quests_controller.h"
#include "routes/border_resources_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "shell/attention_animation.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using Pointers = std::set<std::string>;

// Gathers the pointers whose circle scale is exactly `circle`, as "building:resource" keys such as
// "ExplorationLab:Stone". The floats are compared without a tolerance, so the argument has to be
// the very value the pointers were given. Two pointers to the same pair fall together in the set;
// only Count() can tell them apart.
Pointers Shown(const routes::BorderResourcesController& pointers, float circle) {
  Pointers shown;
  for (const routes::BorderResourceView* view : pointers.Views()) {
    if (view->CircleScale() == circle) {
      shown.insert(view->BuildName() + ":" + view->ResourceName());
    }
  }
  return shown;
}

TEST(BorderPointersScenario, QuestPointersGiveWayToTheSelectionsAndComeBackAfterIt) {
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  // The oil platform's quest guides with no circles; the exploration lab's, which follows it, does.
  auto* platform = dynamic_cast<economy::LevelBuild*>(game.installer->buildController().GetBuild("OilPlatform"));
  ASSERT_NE(platform, nullptr);
  platform->SetLevel(platform->BaseBuildLevel() + 1);
  // The level-up window opens once the building's animations are over, so they are played out
  // before the window is looked for.
  game.PlayBuildAnimations();
  ASSERT_TRUE(game.installer->levelUpWindow().Active());
  game.installer->levelUpWindow().Close();
  // The experience of a level-up can open a profile level window in turn; it has to be closed too
  // before the quest's guidance can be awaited.
  CloseProfileLevelWindows(*game.installer);
  // Game time has to run past the delay of the circles, here with four seconds to spare, before
  // the circle scale is read below.
  game.Play(progression::QuestsController::CIRCLES_AFTER_SECONDS + 4.0);
  const auto& icons = game.installer->questsController().BorderIcons();
  ASSERT_FALSE(icons.empty()) << "the first quest guides to what its building still needs";
  Pointers expected;
  // The keys are copied out now, so that the checks during and after the selection compare with
  // the state before it.
  for (const auto& icon : icons) {
    expected.insert(icon.build + ":" + icon.resource);
  }
  routes::BorderResourcesController& pointers = game.installer->screens().borderPointers;
  // Equal sets mean that each icon of the quest has a pointer with a circle and that no other
  // pointer has one. The count then rules out further pointers without a circle, which Shown
  // leaves out.
  EXPECT_EQ(Shown(pointers, progression::QuestsController::BORDER_CIRCLE_SCALE), expected);
  EXPECT_EQ(pointers.Count(), static_cast<int>(expected.size()));

  // Stone out of the mine, which the lab's quest asks for: the pointers lead to where it can go, the mine's own item
  // included, and the lab's gets the quest's circle while the others do not.
  economy::Build* mine = game.installer->buildController().GetBuild("MiningIron");
  ASSERT_NE(mine, nullptr);
  auto* panel = dynamic_cast<economy::BuildResourcesPanel*>(game.installer->buildController().FindBuildView(*mine));
  ASSERT_NE(panel, nullptr);
  economy::BuildResourcesItem* stone = panel->FindResourceItem("Stone");
  ASSERT_NE(stone, nullptr);
  stone->OnClick();
  // The pointers are read only after a step, which lets them follow the new selection.
  game.Step();
  ASSERT_NE(game.installer->screens().selection.SelectedResource(), nullptr);
  const routes::BorderResourceView* own = pointers.Find("MiningIron", "Stone");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->CircleScale(), 0.0F);
  // The lab's circle below comes from the quest, so the quest must have asked for this very pair
  // before the selection began.
  ASSERT_TRUE(expected.contains("ExplorationLab:Stone"));
  const routes::BorderResourceView* lab = pointers.Find("ExplorationLab", "Stone");
  ASSERT_NE(lab, nullptr);
  EXPECT_EQ(lab->CircleScale(), progression::QuestsController::BORDER_CIRCLE_SCALE);
  // Unlike Shown, this takes every pointer whatever its circle, so the mine's own one with scale 0
  // counts as well.
  Pointers during;
  for (const routes::BorderResourceView* view : pointers.Views()) {
    during.insert(view->BuildName() + ":" + view->ResourceName());
  }
  EXPECT_NE(during, expected) << "the selection's pointers replaced the quest's";

  game.installer->screens().selection.SelectDefaultResources();
  game.Step();
  EXPECT_EQ(Shown(pointers, progression::QuestsController::BORDER_CIRCLE_SCALE), expected);
}

}  // namespace
}  // namespace quorvale::tests

namespace quorvale::tests {
namespace {

TEST(PeopleHighlightScenario, ARouteRefusedForWantOfPeopleMakesThePeopleCounterHop) {
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  economy::GlobalResource* people =
      game.installer->gameController().FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
  ASSERT_NE(people, nullptr);
  // With the count at the capacity nobody is free to drive, which is what StartRoute refuses for.
  people->SetCount(people->Capacity());
  const economy::Resource* ore = game.installer->resourceManager().Get("IronOre");
  ASSERT_NE(ore, nullptr);
  auto& builds = game.installer->buildController();
  routes::Harvest* harvest = game.installer->routeController().GetHarvestsByType(ore->Type()).front();
  const shell::AttentionAnimation& hop = game.installer->screens().peopleHighlight.Animation();
  // The counter must be at rest first, or the hop seen after the refusal could be an older one.
  EXPECT_FALSE(hop.Playing());
  EXPECT_FALSE(game.installer->routeController()
                   .StartRoute(*harvest, *builds.GetBuild("MiningIron"), *builds.GetBuild("OilPlatform"), *ore, true)
                   .done);
  EXPECT_TRUE(hop.Playing());
  // One second in, the counter is still off the ground; after two the hop is over and has not
  // started again.
  game.Play(1.0);
  EXPECT_GT(hop.Jump(), 0.0F);
  game.Play(1.0);
  EXPECT_FALSE(hop.Playing()) << "one hop a refusal";
}

}  // namespace
}  // namespace quorvale::tests
