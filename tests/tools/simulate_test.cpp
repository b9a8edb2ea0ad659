// quorvale-tool simulate and offline, run as a player would run them: the built tool on a profile folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "platform/fs/profile_folder.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "roads/road_controller.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"
#include "testing/temp_folder.h"
#include "testing/tool_runner.h"

namespace quorvale::tests {
namespace {

// Single quotes carry spaces and shell characters through the shell that RunTool starts; the path
// itself must hold no single quote.
std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// Runs the tool and hands back its standard output as JSON. It adds `--data` itself, so callers
// leave that out. The checks are EXPECT ones because ASSERT needs a function that returns nothing:
// after a failure the test goes on with whatever was parsed.
nlohmann::json Summary(const std::string& arguments) {
  const ToolRun run = RunTool(arguments + " --data " + Quoted(QUORVALE_SOURCE_DATA));
  EXPECT_EQ(run.exitCode, 0) << arguments;
  // With exceptions switched off, text that is not JSON gives a discarded value instead of a
  // throw, and the failure can then print the output.
  auto parsed = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << run.out;
  return parsed;
}

// Finds a resource's slot on one side of a building, by name, or null when no building of that
// name has it. The pointer leads into `summary`, so callers keep the summary in a variable and do
// not pass a temporary.
const nlohmann::json* Slot(const nlohmann::json& summary, const std::string& build, const char* side,
                           const std::string& resource) {
  for (const auto& entry : summary["buildings"]) {
    if (entry["name"] == build) {
      for (const auto& slot : entry[side]) {
        if (slot["name"] == resource) {
          return &slot;
        }
      }
    }
  }
  return nullptr;
}

TEST(SimulateCommand, NewProfilePlaysTheStartingGameAndSavesIt) {
  TempFolder folder;
  const auto profile = folder.Path() / "profile";
  const nlohmann::json first = Summary("simulate --profile " + Quoted(profile) + " --seconds 60");

  ASSERT_EQ(first["vehicles"].size(), 6U);
  // A multiset leaves the vehicles' order open but still counts duplicates, so two of each of the
  // three kinds must be there.
  std::multiset<std::string> names;
  for (const auto& vehicle : first["vehicles"]) {
    names.insert(vehicle["name"].get<std::string>());
    EXPECT_TRUE(vehicle["route"].is_null());
    EXPECT_EQ(vehicle["status"], "NORMAL");
    EXPECT_EQ(vehicle["tier"], 1);
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"Liquid", "Liquid", "Loose", "Loose", "Solid", "Solid"}));

  // The same buildings as the game shows on a new start, in the same order.
  HeadlessGame reference;
  reference.Start();
  std::vector<std::string> expected;
  for (const auto& build : reference.installer->buildController().Builds()) {
    expected.push_back(build->Name());
  }
  std::vector<std::string> listed;
  for (const auto& build : first["buildings"]) {
    listed.push_back(build["name"].get<std::string>());
  }
  EXPECT_EQ(listed, expected);
  const auto* stone = Slot(first, "Storage", "inputs", "Stone");
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ((*stone)["count"], 40);
  EXPECT_EQ((*stone)["capacity"], 50);
  EXPECT_EQ(first["people"]["capacity"], 10);
  EXPECT_TRUE(first["electricity"].is_object());
  EXPECT_EQ(first["profile"], (nlohmann::json{{"Level", 1}, {"Experience", 0}, {"NextLevelExp", 50}}));
  EXPECT_EQ(first["quests"]["main"], "Quest/OilPlatform") << "nothing delivered in a minute without routes";
  EXPECT_EQ(first["quests"]["global"], "Quest/Global/StorageLevel3");
  EXPECT_EQ(first["territories"], (nlohmann::json{{"open", nlohmann::json::array()}})) << "the lab is not built yet";

  // The game went to the store: a second run continues from its date, and runs on copies of one profile agree.
  {
    // The braces close the store before the folder is copied and the tool opens it again.
    auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("last_date", 0), first["last_date"].get<int32_t>());
    EXPECT_FALSE(store->GetString("harvests", "").empty());
  }
  // The copy is taken before the second run, so both runs start from the same saved game.
  std::filesystem::copy(profile, folder.Path() / "copy", std::filesystem::copy_options::recursive);
  const nlohmann::json second = Summary("simulate --profile " + Quoted(profile) + " --seconds 30 --fixed-dt 0.1");
  EXPECT_EQ(second["last_date"].get<int32_t>(), first["last_date"].get<int32_t>() + 30);
  EXPECT_EQ(Summary("simulate --profile " + Quoted(folder.Path() / "copy") + " --seconds 30 --fixed-dt 0.1").dump(),
            second.dump());
}

// What the absence test needs to work out its expected delivery: the saved date, the seconds for
// one way and the load of one trip. A failed setup leaves zeros, which that test refuses.
struct StoredRoute {
  int32_t lastDate = 0;
  float legSeconds = 0.0F;
  int32_t capacity = 0;
};

// A stored game with one vehicle carrying iron ore from the mine (an endless deposit) to the control centre.
StoredRoute StoreGameWithRoute(const std::filesystem::path& profile) {
  // Declared before the game, which is given a bare pointer to it, so that it is destroyed after
  // the game.
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  HeadlessGame::Options options;
  options.store = store.get();
  HeadlessGame game(options);
  game.Start();
  economy::BuildController& builds = game.installer->buildController();
  economy::Build* mine = builds.GetBuild("MiningIron");
  economy::Build* centre = builds.GetBuild("CentralControl");
  const economy::Resource* ore = game.installer->resourceManager().Get("IronOre");
  // The function returns a value, so it cannot use ASSERT; it records the failure and returns
  // zeros for the caller to stop at.
  if (mine == nullptr || centre == nullptr || ore == nullptr) {
    ADD_FAILURE() << "the shipped start has no iron mine, control centre or iron ore";
    return {};
  }
  game.installer->roadController().CreateRoad(mine->EntrancePosition(), centre->EntrancePosition());
  game.Step();
  routes::RouteController& routes = game.installer->routeController();
  StoredRoute stored;
  for (const auto& harvest : routes.GetHarvests()) {
    // Takes the first vehicle of the ore's type and stops there: one vehicle on the route makes
    // the expected delivery a multiple of one load.
    if (harvest->Type() == ore->Type()) {
      EXPECT_TRUE(routes.StartRoute(*harvest, *mine, *centre, *ore, true));
      stored.legSeconds = harvest->RoadTime();
      stored.capacity = harvest->Capacity();
      break;
    }
  }
  // Saved before the date is read, so `lastDate` is the very value the tool will find.
  game.controller().SaveAll();
  stored.lastDate = store->GetInt("last_date", 0);
  return stored;
}

TEST(OfflineCommand, CatchUpCreditsTheStoredRouteForTheAbsence) {
  // Whole round trips count: none in a second, two in two and a half, and in an hour enough to fill the centre's
  // 20, which completes the route.
  for (const double roundTrips : {0.0, 2.5, -1.0}) {
    // Names the case in failure messages; -1 stands for the full hour, not for a number of trips.
    SCOPED_TRACE(roundTrips);
    TempFolder folder;
    const auto profile = folder.Path() / "profile";
    const StoredRoute stored = StoreGameWithRoute(profile);
    ASSERT_GT(stored.lastDate, 0);
    ASSERT_GT(stored.legSeconds, 0.0F);
    // With a leg of 20 s, 2.5 round trips are 2.5 * 2 * 20 = 100 s, time for two full trips of 40
    // s and half of a third. For 0.0 the product is 0 and max lifts it to 1 s.
    const int32_t elapsed =
        roundTrips < 0 ? 3600 : std::max(1, static_cast<int32_t>(roundTrips * 2.0 * stored.legSeconds));
    // The cast drops the half trip: 2.5 becomes 2, so a load of 5 would give 10. The hour's
    // delivery is cut off at the 20 the centre takes.
    const int expected = roundTrips < 0 ? 20 : static_cast<int>(roundTrips) * stored.capacity;

    const nlohmann::json summary =
        Summary("offline --profile " + Quoted(profile) + " --elapsed " + std::to_string(elapsed));
    const auto* ore = Slot(summary, "CentralControl", "inputs", "IronOre");
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ((*ore)["count"], expected);
    EXPECT_EQ((*ore)["capacity"], 20);
    // The absence ended at the stored date: the catch-up stamps it again.
    EXPECT_EQ(summary["last_date"].get<int32_t>(), stored.lastDate);
    // Counts the vehicles still driving: the one route goes on in the short cases, while in the
    // hour the filled requirement ends it.
    int onRoute = 0;
    for (const auto& vehicle : summary["vehicles"]) {
      if (!vehicle["route"].is_null()) {
        ++onRoute;
        EXPECT_EQ(vehicle["route"],
                  (nlohmann::json{{"resource", "IronOre"}, {"from", "MiningIron"}, {"to", "CentralControl"}}));
      }
    }
    EXPECT_EQ(onRoute, roundTrips < 0 ? 0 : 1);
  }
}

TEST(SimulateCommand, AnHourOnTheStartingChainsFillsTheCentresRequirements) {
  // The opening routes of a new game (stone and iron ore from the mine to the control centre) run for an hour of
  // game time in the tool; the summary must show the centre's requirements delivered and the vehicles free again.
  TempFolder folder;
  const auto profile = folder.Path() / "profile";
  {
    // The store and the game end with this block, game first, so the tool starts on a closed
    // store.
    auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
    HeadlessGame::Options options;
    options.store = store.get();
    HeadlessGame game(options);
    game.Start();
    // No road is laid here, unlike in StoreGameWithRoute: the routes must start on what a new game
    // already has.
    game.Step();
    economy::BuildController& builds = game.installer->buildController();
    routes::RouteController& routes = game.installer->routeController();
    for (const char* resourceName : {"Stone", "IronOre"}) {
      const economy::Resource* resource = game.installer->resourceManager().Get(resourceName);
      ASSERT_NE(resource, nullptr);
      routes::Harvest* free = nullptr;
      for (routes::Harvest* harvest : routes.GetHarvestsByType(resource->Type())) {
        // If both resources need the same type, the second pass must skip the vehicle the first
        // one sent off.
        if (!harvest->IsOnRoute()) {
          free = harvest;
          break;
        }
      }
      ASSERT_NE(free, nullptr) << resourceName;
      const bool started =
          routes.StartRoute(*free, *builds.GetBuild("MiningIron"), *builds.GetBuild("CentralControl"), *resource, true)
              .done;
      ASSERT_TRUE(started) << resourceName;
    }
    game.controller().SaveAll();
  }

  const nlohmann::json summary = Summary("simulate --profile " + Quoted(profile) + " --seconds 3600 --fixed-dt 0.1");
  for (const char* resourceName : {"Stone", "IronOre"}) {
    const auto* slot = Slot(summary, "CentralControl", "inputs", resourceName);
    ASSERT_NE(slot, nullptr) << resourceName;
    EXPECT_EQ((*slot)["count"], (*slot)["capacity"]) << resourceName << " delivered in full";
  }
  // Both routes completed when their requirement filled: every vehicle is free and no one is busy driving.
  ASSERT_EQ(summary["vehicles"].size(), 6U);
  for (const auto& vehicle : summary["vehicles"]) {
    EXPECT_TRUE(vehicle["route"].is_null()) << vehicle.dump();
  }
  EXPECT_EQ(summary["people"]["count"], 0);
}

// Puts a chosen level and experience into a saved game and expects both commands to report them;
// `offline` runs on what `simulate` has saved, so the first must also keep them.
TEST(SimulateCommand, BothSummariesTellTheStoredProfile) {
  TempFolder folder;
  const auto profile = folder.Path() / "profile";
  Summary("simulate --profile " + Quoted(profile) + " --seconds 1");
  {
    auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
    ASSERT_NE(store, nullptr);
    // Level 3 of the shipped table starts at 150 experience and level 4 at 300.
    store->SetString("profile", R"({"Experience":200,"Level":3})");
    ASSERT_TRUE(store->Flush());
  }
  // NextLevelExp is the total at which level 4 starts, not the amount left: at 200 experience it
  // says 300, not 100.
  const nlohmann::json expected{{"Level", 3}, {"Experience", 200}, {"NextLevelExp", 300}};
  EXPECT_EQ(Summary("simulate --profile " + Quoted(profile) + " --seconds 1")["profile"], expected);
  EXPECT_EQ(Summary("offline --profile " + Quoted(profile) + " --elapsed 60")["profile"], expected);
}

TEST(SimulateCommand, StoredColonistsWhoseTimeRanOutLeaveAndTheOthersAreSummarised) {
  TempFolder folder;
  const auto profile = folder.Path() / "profile";
  EXPECT_EQ(Summary("simulate --profile " + Quoted(profile) + " --seconds 1")["colonists"], nlohmann::json::array());
  constexpr int32_t FAR_AWAY = 2'000'000'000;
  {
    auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
    ASSERT_NE(store, nullptr);
    // An hour's colonist long gone and a week's still staying, both in the stored people capacity of 12.
    store->SetString("colonists", R"([{"Date":1,"Type":1},{"Date":2000000000,"Type":3}])");
    auto resources = nlohmann::json::parse(store->GetString("global_resources", "[]"));
    for (auto& entry : resources) {
      if (entry["Name"] == "People") {
        entry["Capacity"] = 12;
      }
    }
    store->SetString("global_resources", resources.dump());
    ASSERT_TRUE(store->Flush());
  }
  const nlohmann::json summary = Summary("simulate --profile " + Quoted(profile) + " --seconds 2");
  EXPECT_EQ(summary["colonists"], (nlohmann::json::array({{{"Type", 3}, {"Date", FAR_AWAY}}})));
  // Of the stored 12, the departed colonist takes one place along: 12 - 1 = 11.
  EXPECT_EQ(summary["people"]["capacity"], 11);
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  ASSERT_NE(store, nullptr);
  // A comparison of characters, unlike the one on the summary: key order and spacing count too. It
  // shows that the departure was saved.
  EXPECT_EQ(store->GetString("colonists", ""), R"([{"Date":2000000000,"Type":3}])");
}

// Raises the lab to level 2 in the saved game; territories 1 and 2 must then be open in both
// commands' summaries.
TEST(SimulateCommand, BothSummariesTellTheTerritoriesTheStoredLabsLevelOpens) {
  TempFolder folder;
  const auto profile = folder.Path() / "profile";
  Summary("simulate --profile " + Quoted(profile) + " --seconds 1");
  {
    auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
    ASSERT_NE(store, nullptr);
    nlohmann::json builds = nlohmann::json::parse(store->GetString("builds", "[]"));
    bool found = false;
    for (auto& build : builds) {
      if (build["Name"] == "ExplorationLab") {
        build["Level"] = 2;
        found = true;
      }
    }
    ASSERT_TRUE(found);
    store->SetString("builds", builds.dump());
    ASSERT_TRUE(store->Flush());
  }
  const nlohmann::json expected{{"open", {1, 2}}};
  EXPECT_EQ(Summary("simulate --profile " + Quoted(profile) + " --seconds 1")["territories"], expected);
  EXPECT_EQ(Summary("offline --profile " + Quoted(profile) + " --elapsed 60")["territories"], expected);
}

TEST(SimulateCommand, EventsFileHoldsTheRunsReports) {
  TempFolder folder;
  const auto profile = folder.Path() / "profile";
  const auto events = folder.Path() / "events.jsonl";
  Summary("simulate --profile " + Quoted(profile) + " --seconds 90 --fixed-dt 0.5 --events " + Quoted(events));
  std::vector<std::string> names;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) {
    const auto report = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(report.is_object()) << line;
    // Reports with a time get it appended, as in "MinuteReport 1"; StartGame has none and stays
    // bare.
    names.push_back(report["event"].get<std::string>() +
                    (report["params"].contains("time") ? " " + report["params"]["time"].get<std::string>() : ""));
  }
  // 90 s reach into minutes 0 and 1; a third minute report would need 120 s.
  EXPECT_EQ(names, (std::vector<std::string>{"StartGame", "MinuteReport 0", "MinuteReport 1"}));

  // The folder `missing` is not there, so the events file cannot be opened; that ends with 1,
  // where bad arguments give 2.
  const ToolRun refused = RunTool("simulate --profile " + Quoted(profile) + " --events " +
                                  Quoted(folder.Path() / "missing" / "events.jsonl"));
  EXPECT_EQ(refused.exitCode, 1) << "a run meant to be read back is not played without its file";
  EXPECT_TRUE(refused.out.empty());
}

// Each entry breaks one rule: a value missing, out of range or malformed, a folder that is not
// there, or an option of the other command.
TEST(SimulateCommand, RefusesBadArgumentsWithExitCode2) {
  TempFolder folder;
  const std::string profile = " --profile " + Quoted(folder.Path() / "p");
  for (const std::string& arguments : {
           // Written out as a string so that the elements share one type; a bare literal beside
           // strings would leave the list without a deducible type.
           std::string("simulate"),
           "simulate" + profile + " --seconds -1",
           "simulate" + profile + " --seconds ten",
           "simulate" + profile + " --seconds 90000",
           "simulate" + profile + " --fixed-dt 0",
           "simulate" + profile + " --fixed-dt",
           "simulate" + profile + " --elapsed 5",
           "simulate" + profile + " --data " + Quoted(folder.Path() / "missing"),
           "offline" + profile,
           "offline" + profile + " --elapsed 1.5",
           "offline" + profile + " --elapsed -3",
           "offline" + profile + " --elapsed 5 --seconds 3",
       }) {
    // Uses RunTool and not Summary, which expects exit code 0 and adds a `--data` of its own.
    EXPECT_EQ(RunTool(arguments).exitCode, 2) << arguments;
  }
  // Nothing was played or stored on the way.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "p"));
}

}  // namespace
}  // namespace quorvale::tests
