// A new game on the shipped world played through the game's own commands: routes, the level-up command, the
// level-up window's close button and a road bought in road mode. The first five main quests close in their order,
// and the main card on screen changes with each.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "economy/resource_manager.h"
#include "game/wiring/road_mode_parts.h"
#include "hexmap/hex_helper.h"
#include "progression/level_up_window.h"
#include "progression/quests_controller.h"
#include "roads/road_commands.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

class MainQuestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    game.Step();
    completions =
        quests().OnCompleted.Connect([this](const progression::Quest& quest) { completed.push_back(quest.Text); });
    mainCards.push_back(quests().MainText());
  }

  progression::QuestsController& quests() { return game.installer->questsController(); }
  economy::BuildController& builds() { return game.installer->buildController(); }
  routes::RouteController& routes() { return game.installer->routeController(); }
  economy::Build& Build(const std::string& name) { return *builds().GetBuild(name); }

  void Route(const std::string& from, const std::string& to, const std::string& resourceName) {
    const economy::Resource* resource = game.installer->resourceManager().Get(resourceName);
    ASSERT_NE(resource, nullptr);
    for (routes::Harvest* harvest : routes().GetHarvestsByType(resource->Type())) {
      if (!harvest->IsOnRoute()) {
        ASSERT_TRUE(routes().StartRoute(*harvest, Build(from), Build(to), *resource, true).done)
            << resourceName << " from " << from << " to " << to;
        return;
      }
    }
    FAIL() << "no free vehicle for " << resourceName;
  }

  // Plays until the building asks for its level-up, presses it, and closes the level-up window once it shows, then
  // any profile level-up window it brought.
  void LevelUp(const std::string& name) {
    auto& build = dynamic_cast<economy::LevelBuild&>(Build(name));
    for (double played = 0; !build.NeedLevelUp() && played < 1800.0; played += 5.0) {
      game.Play(5.0, 0.1F);
    }
    ASSERT_TRUE(build.NeedLevelUp()) << name;
    ASSERT_TRUE(builds().Commands().LevelUp(build).done) << name;
    progression::LevelUpWindow& window = game.installer->levelUpWindow();
    for (int frame = 0; frame < 100 && !window.Active(); ++frame) {
      game.Step(1, 0.1F);
    }
    ASSERT_TRUE(window.Active()) << name;
    window.Close();
    // A profile level the experience reached shows its own window next; the player collects it.
    CloseProfileLevelWindows(*game.installer);
  }

  // Lets the fulfilled card close and notes the main card that follows it.
  void NextCard() {
    game.Play(3.0, 0.1F);
    mainCards.push_back(quests().MainText());
  }

  HeadlessGame game;
  std::vector<std::string> completed;
  std::vector<std::string> mainCards;
  Connection completions;
};

TEST_F(MainQuestsTest, TheFirstFiveMainQuestsCloseInOrder) {
  Route("MiningIron", "OilPlatform", "IronOre");
  LevelUp("OilPlatform");
  NextCard();

  Route("MiningIron", "ExplorationLab", "Stone");
  LevelUp("ExplorationLab");
  NextCard();

  Route("MiningIron", "CentralControl", "Stone");
  Route("MiningIron", "CentralControl", "IronOre");
  LevelUp("CentralControl");
  NextCard();

  // The houses stand off the starting roads: a road is bought from them to the central control's.
  const economy::Build& house = Build("House");
  const std::vector<hexmap::Cell> path = hexmap::HexHelper::PathFinding(
      house.RoadPosition(), Build("CentralControl").RoadPosition(), game.installer->roadController().Obstacles());
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(game.installer->roadMode().commands->BuildRoad(path).done);
  NextCard();

  Route("MiningIron", "House", "Stone");
  LevelUp("House");
  NextCard();

  EXPECT_THAT(completed, ::testing::ElementsAre("Quest/OilPlatform", "Quest/ExplorationLab1", "Quest/CentralControl2",
                                                "Quest/RoadHouse", "Quest/House1"));
  EXPECT_THAT(mainCards, ::testing::ElementsAre("Quest/OilPlatform", "Quest/ExplorationLab1", "Quest/CentralControl2",
                                                "Quest/RoadHouse", "Quest/House1", "Quest/Smeltery"));
}

}  // namespace
}  // namespace quorvale::tests
