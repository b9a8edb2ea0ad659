// A new game on the shipped world, played only through the game's own operations: routes between the shipped
// buildings, time, and level-ups once a building is ready. The colony must climb with what the world offers.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "economy/level_build.h"
#include "economy/resource_manager.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

class ShippedWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    // The buildings' access roads land in the next frame.
    game.Step();
  }

  economy::BuildController& builds() { return game.installer->buildController(); }
  routes::RouteController& routes() { return game.installer->routeController(); }

  economy::Build& Build(const std::string& name) {
    economy::Build* build = builds().GetBuild(name);
    EXPECT_NE(build, nullptr) << name << " is not on the map";
    return *build;
  }
  economy::LevelBuild& Levelled(const std::string& name) { return dynamic_cast<economy::LevelBuild&>(Build(name)); }

  // Sends a free vehicle of the resource's type from one building to the other.
  void Route(const std::string& from, const std::string& to, const std::string& resourceName) {
    const economy::Resource* resource = game.installer->resourceManager().Get(resourceName);
    ASSERT_NE(resource, nullptr) << resourceName;
    routes::Harvest* free = nullptr;
    for (routes::Harvest* harvest : routes().GetHarvestsByType(resource->Type())) {
      if (!harvest->IsOnRoute()) {
        free = harvest;
        break;
      }
    }
    ASSERT_NE(free, nullptr) << "no free vehicle for " << resourceName;
    const bool started = routes().StartRoute(*free, Build(from), Build(to), *resource, true).done;
    ASSERT_TRUE(started) << resourceName << " from " << from << " to " << to;
  }

  // Plays until the building is ready for its level-up, then raises it as the panel's button would.
  void LevelUpWhenReady(const std::string& name, double maxSeconds = 1800.0) {
    economy::LevelBuild& build = Levelled(name);
    const int32_t level = build.Level();
    for (double played = 0; !build.NeedLevelUp() && played < maxSeconds; played += 5.0) {
      game.Play(5.0, 0.1F);
    }
    ASSERT_TRUE(build.NeedLevelUp()) << name << " at level " << level << " never got its requirements";
    build.LevelUp();
    // The level-up window's building view ends at once; let its follow-ups and new access roads land.
    game.Step(2);
    ASSERT_EQ(build.Level(), level + 1) << name;
  }

  HeadlessGame game;
};

TEST_F(ShippedWorldTest, TheCentralControlClimbsTwoLevelsOnTheStartingChains) {
  economy::LevelBuild& central = Levelled("CentralControl");
  ASSERT_EQ(central.Level(), 1);
  EXPECT_EQ(builds().GetBuild("Smeltery"), nullptr);

  // Stone and iron ore from the iron mine.
  Route("MiningIron", "CentralControl", "Stone");
  Route("MiningIron", "CentralControl", "IronOre");
  LevelUpWhenReady("CentralControl");
  for (const char* name : {"OilRefining", "Smeltery", "PowerStation", "TreeFelling", "Sawmill"}) {
    EXPECT_NE(builds().GetBuild(name), nullptr) << name << " should stand from colony level 2";
  }
  EXPECT_EQ(builds().GetBuild("Crusher"), nullptr);

  // The oil platform, the refinery and the smeltery are built from the mine's stone and ore.
  Route("MiningIron", "OilPlatform", "IronOre");
  LevelUpWhenReady("OilPlatform");
  Route("MiningIron", "OilRefining", "Stone");
  Route("MiningIron", "OilRefining", "IronOre");
  LevelUpWhenReady("OilRefining");
  Route("MiningIron", "Smeltery", "Stone");
  LevelUpWhenReady("Smeltery");

  // Diesel refined from the platform's oil and ingots from the smeltery raise the colony again.
  Route("OilPlatform", "OilRefining", "Oil");
  Route("OilRefining", "CentralControl", "Diesel");
  Route("MiningIron", "Smeltery", "IronOre");
  Route("Smeltery", "CentralControl", "IronIngot");
  LevelUpWhenReady("CentralControl", 3600.0);
  EXPECT_EQ(central.Level(), 3);
  for (const char* name : {"Crusher", "ResearchCenter", "UniversalStorage", "WaterFactory", "Grindery"}) {
    EXPECT_NE(builds().GetBuild(name), nullptr) << name << " should stand from colony level 3";
  }
}

}  // namespace
}  // namespace quorvale::tests
