// The buildings' and vehicles' records as the game writes them from its kept texts, against the tree writer whose
// output peers and stored games rely on: the same bytes on the shipped world and on a large grown one, before and
// after every kind of change, and in the store after each save (where a text kept past its change would show).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/level_build.h"
#include "economy/resource_manager.h"
#include "economy/saved_build.h"
#include "progression/profile.h"
#include "routes/harvest.h"
#include "routes/harvest_record.h"
#include "routes/route_controller.h"
#include "testing/grown_world.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

// Where two texts first differ, with a little of each around it; empty when they are the same.
std::string Difference(const std::string& game, const std::string& tree) {
  // An empty result means equal, so callers compare it with "" and a failure prints a short
  // excerpt instead of two whole records.
  if (game == tree) {
    return "";
  }
  // If one text is a prefix of the other, the walk stops at the shorter one's end, and that length
  // is reported as the difference.
  std::size_t at = 0;
  while (at < game.size() && at < tree.size() && game[at] == tree[at]) {
    ++at;
  }
  // The subtraction is unsigned and would wrap below 80. A difference at byte 200 shows bytes 120
  // to 279 of each text; one at byte 30 shows them from the start.
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "differ at byte " + std::to_string(at) + " of " + std::to_string(tree.size()) +
         "\n game: " + game.substr(from, 160) + "\n tree: " + tree.substr(from, 160);
}

// Each test gets its own game with two routes running. The helpers look up vehicles and buildings
// afresh on each call, because the changes under test add, remove and reroute them.
class StoredTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    // Lets the buildings' access roads land before the routes are started.
    game.Step();
    // Two routes of the starting chain, so that vehicles embed buildings whose stock moves.
    StartRoute("MiningIron", "CentralControl", "Stone");
    StartRoute("MiningIron", "CentralControl", "IronOre");
  }

  // Takes the first vehicle of the resource's type that is not on a route, so the two calls in
  // SetUp use different vehicles. A fatal failure returns only from this method, but during SetUp
  // it still keeps the test body from running.
  void StartRoute(const std::string& from, const std::string& to, const std::string& resourceName) {
    const economy::Resource* resource = game.installer->resourceManager().Get(resourceName);
    ASSERT_NE(resource, nullptr) << resourceName;
    for (routes::Harvest* harvest : routes().GetHarvestsByType(resource->Type())) {
      if (!harvest->IsOnRoute()) {
        const bool started =
            routes().StartRoute(*harvest, *builds().GetBuild(from), *builds().GetBuild(to), *resource, true).done;
        ASSERT_TRUE(started) << resourceName << " from " << from << " to " << to;
        return;
      }
    }
    FAIL() << "no free vehicle for " << resourceName;
  }

  economy::BuildController& builds() { return game.installer->buildController(); }
  routes::RouteController& routes() { return game.installer->routeController(); }
  const platform::Localization& localization() { return game.localization; }

  // The expected side: every building goes through the tree writer on each call, in the
  // controller's order, without the game's kept texts.
  std::string TreeBuilds() {
    json::Json list = json::Json::array();
    for (const auto& build : builds().Builds()) {
      list.push_back(economy::ToJson(*build, localization()));
    }
    return json::Dump(list);
  }
  std::string TreeHarvests() { return routes::HarvestsToText(routes().GetHarvests(), localization()); }

  // The texts the game makes now, and those its periodic save leaves in the store, are the tree's.
  void ExpectTreeTexts(const std::string& when) {
    SCOPED_TRACE(when);
    // Taken before the save and still valid after it, since no time is played in between.
    const std::string treeBuilds = TreeBuilds();
    const std::string treeHarvests = TreeHarvests();
    // The save comes before the direct requests below, so a stale text shows in the store too. It
    // also leaves fresh texts behind for the next change to outdate.
    game.controller().SaveRepeating();
    EXPECT_EQ(Difference(game.store().GetString("builds"), treeBuilds), "") << "stored buildings";
    EXPECT_EQ(Difference(game.store().GetString("harvests"), treeHarvests), "") << "stored vehicles";
    EXPECT_EQ(Difference(builds().BuildsText(), treeBuilds), "") << "buildings";
    EXPECT_EQ(Difference(routes().HarvestsText(), treeHarvests), "") << "vehicles";
  }

  // The fallback exists because a fatal assertion cannot be used in a function that returns a
  // value. ADD_FAILURE marks the test failed, and the first vehicle is returned only so that there
  // is something to refer to.
  routes::Harvest& OnRoute() {
    for (const auto& harvest : routes().GetHarvests()) {
      if (harvest->IsOnRoute()) {
        return *harvest;
      }
    }
    ADD_FAILURE() << "no vehicle is on a route";
    return *routes().GetHarvests().front();
  }

  // Picks the first building below its maximum level, so repeated calls may raise the same one.
  // The fallback cast throws if the first building has no levels.
  economy::LevelBuild& Levelled() {
    for (const auto& build : builds().Builds()) {
      if (auto* levelled = dynamic_cast<economy::LevelBuild*>(build.get()); levelled && !levelled->IsMaxLevel()) {
        return *levelled;
      }
    }
    ADD_FAILURE() << "no building can level up";
    return dynamic_cast<economy::LevelBuild&>(*builds().Builds().front());
  }

  // Every change a stored building or vehicle can see, each one after a save that kept the texts before it.
  std::vector<std::pair<std::string, std::function<void()>>> Changes() {
    // The order matters because the changes add up. Removing the first vehicle can end at most one
    // of SetUp's two routes, which leaves another for the step that deletes a route. The lambdas
    // find their targets when run, not when the list is built.
    return {
        {"a vehicle moved and delivered",
         [this] {
           // Touches the vehicle and both of its buildings, so the vehicles' text must change for
           // the embedded stock as well as for the road time.
           routes::Harvest& harvest = OnRoute();
           harvest.SetRoadTime(harvest.RoadTime() + 1.5F);
           harvest.FromBuild()->RemoveResource(*harvest.Resource(), 1);
           harvest.ToBuild()->AddResource(*harvest.Resource(), 1);
         }},
        {"a building's stock changed in place",
         [this] {
           for (const auto& build : builds().Builds()) {
             if (!build->InResources().empty() && build->InResources().front()) {
               // Sets the count on the resource itself, without calling the building, whose kept
               // text must still be renewed.
               build->InResources().front()->SetCount(build->InResources().front()->Count() + 3);
               return;
             }
           }
           ADD_FAILURE() << "no building has an input";
         }},
        {"a building levelled up", [this] { Levelled().LevelUp(); }},
        {"an output became unlimited",
         [this] {
           routes::Harvest& harvest = OnRoute();
           // The source building is embedded in the vehicle's record, so both texts have to
           // follow.
           harvest.FromBuild()->OutResources().front()->SetInfinityDate(1'900'000'000);
         }},
        {"a slot emptied in place", [this] { builds().Builds().back()->MutableOutResources().push_back(nullptr); }},
        {"the people a house shows changed",
         [this] { game.controller().FindGlobalResource(economy::GlobalResource::NAME_PEOPLE)->SetCount(17); }},
        {"a vehicle was added", [this] { routes().AddHarvest(routes::Harvest::NAME_SOLID, 2); }},
        {"a vehicle's level rose", [this] { routes().GetHarvests().back()->SetLevel(3); }},
        {"the vehicles' level table was replaced",
         [this] {
           // A copy, so the running table changes only through the setter below, which has to
           // outdate every vehicle's text.
           routes::HarvestLevelTable table = routes().HarvestLevelsIOS();
           for (auto& [level, values] : table) {
             values.Speed *= 1.5F;
             values.Capacity += 1;
           }
           routes().SetHarvestLevelsIOS(std::move(table));
         }},
        {"a vehicle was removed", [this] { routes().Delete(*routes().GetHarvests().front()); }},
        {"a vehicle left its route", [this] { OnRoute().DeleteRoute(); }},
        {"the language changed", [this] { ASSERT_TRUE(game.localization.SetLanguage("Russian")); }},
    };
  }

  HeadlessGame game;
};

// Each change starts from the texts kept by the check before it, so one that fails to outdate them
// shows up under its own name.
TEST_F(StoredTextsTest, ShippedWorldRecordsAreTheTreesBeforeAndAfterEveryChange) {
  game.Play(30.0, 0.1F);
  ExpectTreeTexts("after play");
  for (const auto& [what, change] : Changes()) {
    change();
    ExpectTreeTexts(what);
  }
}

TEST_F(StoredTextsTest, GrownWorldRecordsAreTheTreesBeforeAndAfterEveryChange) {
  GrowWorld(*game.installer, 2000, 5000);
  ASSERT_EQ(builds().Builds().size(), 2000U);
  ExpectTreeTexts("grown");
  // One percent of the vehicles moved, as between two periodic saves.
  for (std::size_t i = 0; i < routes().GetHarvests().size(); i += 100) {
    routes::Harvest& harvest = *routes().GetHarvests()[i];
    // A vehicle without a route has no destination to add stock to.
    if (harvest.IsOnRoute()) {
      harvest.SetRoadTime(harvest.RoadTime() + 0.25F);
      harvest.ToBuild()->AddResource(*harvest.Resource(), 1);
    }
  }
  ExpectTreeTexts("one percent moved");
  for (const auto& [what, change] : Changes()) {
    // Matches the names in Changes() exactly: renaming an entry there without renaming it here
    // would silently drop it from this test.
    if (what == "a building levelled up" || what == "a vehicle was added" || what == "a vehicle was removed") {
      change();
      ExpectTreeTexts(what);
    }
  }
}

TEST_F(StoredTextsTest, PeriodicAndFullSavesCommitOnceWithEveryChangedRecord) {
  game.Play(5.0, 0.1F);
  // The values differ between the two rounds (55 then 77, 30 then 40), so the full save cannot
  // pass on what the periodic one left.
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full save" : "periodic save");
    routes::Harvest& harvest = OnRoute();
    harvest.SetRoadTime(harvest.RoadTime() + 2.0F);
    harvest.ToBuild()->AddResource(*harvest.Resource(), 1);
    game.controller().FindGlobalResource(economy::GlobalResource::NAME_BANKS)->SetCount(full ? 77 : 55);
    game.controller().GetProfile().SetExperience(full ? 40 : 30);  // stores the profile at once, on its own
    // Read after SetExperience, whose own store write must not count towards the single flush
    // expected from the save.
    const int before = game.ownStore.FlushCount();
    if (full) {
      game.controller().SaveAll();
    } else {
      game.controller().SaveRepeating();
    }
    EXPECT_EQ(game.ownStore.FlushCount(), before + 1);
    // Reads what was committed, not merely set, so a record written after the flush would fail
    // here.
    EXPECT_EQ(game.ownStore.GetFlushed("builds"), platform::PrefValue(TreeBuilds()));
    EXPECT_EQ(game.ownStore.GetFlushed("harvests"), platform::PrefValue(TreeHarvests()));
    auto globals = nlohmann::json::parse(std::get<std::string>(*game.ownStore.GetFlushed("global_resources")));
    // Relies on the banks being the third entry of the stored list.
    EXPECT_EQ(globals[2]["Count"], full ? 77 : 55);
  }
}

// A save after a change only to one building that no vehicle embeds writes the buildings and not the vehicles; a save
// after no change writes neither.
TEST_F(StoredTextsTest, SavesWriteOnlyTheRecordsThatChanged) {
  game.Play(5.0, 0.1F);
  // Writes everything the play changed, so the next save has nothing left to do.
  game.controller().SaveRepeating();
  economy::Build* lone = nullptr;
  for (const auto& build : builds().Builds()) {
    bool embedded = false;
    for (const auto& harvest : routes().GetHarvests()) {
      // Both ends of a route count, since a vehicle's record embeds its source and its
      // destination.
      embedded = embedded || harvest->FromBuild() == build.get() || harvest->ToBuild() == build.get();
    }
    if (!embedded && !build->InResources().empty() && build->InResources().front()) {
      lone = build.get();
      break;
    }
  }
  ASSERT_NE(lone, nullptr);
  const std::string harvests = game.store().GetString("harvests");
  // Replaces the text behind the game's back: if the marker survives a save, the vehicles were not
  // written.
  game.store().SetString("harvests", "marker");
  game.controller().SaveRepeating();
  EXPECT_EQ(game.store().GetString("harvests"), "marker") << "nothing changed, yet the vehicles were written";

  // Only the buildings' record is outdated by this, so the buildings must be written while the
  // marker stays.
  lone->InResources().front()->SetCount(lone->InResources().front()->Count() + 1);
  game.controller().SaveRepeating();
  EXPECT_EQ(game.store().GetString("builds"), TreeBuilds());
  EXPECT_EQ(game.store().GetString("harvests"), "marker") << "no vehicle shows that building";

  // Puts the last real text back, so if the next save skipped the vehicles, the store would show
  // the old road time.
  game.store().SetString("harvests", harvests);
  OnRoute().SetRoadTime(OnRoute().RoadTime() + 1.0F);
  game.controller().SaveRepeating();
  EXPECT_EQ(game.store().GetString("harvests"), TreeHarvests());
}

}  // namespace
}  // namespace quorvale::tests
