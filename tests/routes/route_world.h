#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/random.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/production_build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/runtime/pointer_state.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/table_localization.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/harvest_content.h"
#include "routes/move_controller.h"
#include "routes/route_controller.h"
#include "routes/route_controller_collaborators.h"
#include "services/analytics_manager.h"
#include "services/services.h"
#include "testing/economy_recorders.h"
#include "testing/recording_analytics.h"
#include "testing/recording_route_screens.h"
#include "testing/recording_services.h"
#include "testing/recording_territories.h"

namespace quorvale::routes::testing {

using hexmap::Cell;
using ::quorvale::testing::RecordingAnalyticsSink;
using ::quorvale::testing::RecordingBorderPointers;
using ::quorvale::testing::RecordingHardCurrency;
using ::quorvale::testing::RecordingRewardedAds;
using ::quorvale::testing::RecordingRouteAlerts;
using ::quorvale::testing::RecordingRouteScreens;
using ::quorvale::testing::RecordingRouteScroll;
using ::quorvale::testing::RecordingSounds;
using ::quorvale::testing::RecordingToasts;
using ::quorvale::testing::RecordingTutorials;
using ::quorvale::testing::RecordingVehicleChoice;
using ::quorvale::testing::RecordingVehicleHitTest;
// A report's parameters as the catalogue assembled them.
using Params = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::ordered_json;

// Stone, Wood and Ore have no recipe; Fuel and Plastic are made from Oil (and Water), crates from plastic.
inline constexpr std::string_view kResources = R"({"resources": [
  {"name": "Stone", "title": "Resource/Stone", "type": "SOLID", "sprite": "art/stone.png"},
  {"name": "Wood", "title": "Resource/Wood", "type": "SOLID"},
  {"name": "Oil", "title": "Resource/Oil", "type": "LIQUID", "capacity": 100},
  {"name": "Water", "title": "Resource/Water", "type": "LIQUID", "capacity": 100},
  {"name": "Fuel", "title": "Resource/Fuel", "type": "LIQUID", "sprite": "art/fuel.png",
   "recipe": [{"resource": "Oil", "count": 2}, {"resource": "Water", "count": 1}]},
  {"name": "Plastic", "title": "Resource/Plastic", "type": "SOLID", "capacity": 100,
   "recipe": [{"resource": "Oil", "count": 1}]},
  {"name": "Crate", "title": "Resource/Crate", "type": "SOLID", "recipe": [{"resource": "Plastic", "count": 2}]},
  {"name": "Ore", "title": "Resource/Ore", "type": "LOOSE"},
  {"name": "AnyResource", "title": "Resource/AnyResource", "type": "SOLID"}
]})";

// A deposit with a large stock (and unlimited oil), a working refinery, a tower under construction, the central
// storage, a working universal storage with a stone slot, a point of interest paying out its first reward, a second
// plastic works and a workshop that makes crates from plastic.
inline constexpr std::string_view kTemplates = R"({"builds": [
  {"name": "Deposit", "kind": "Build",
   "outResources": [{"resource": "Stone", "count": 1000, "capacity": 1000}, {"resource": "Wood", "count": 500,
                     "capacity": 500}, {"resource": "Oil", "infinity": true}, {"resource": "Water", "count": 1000,
                     "capacity": 1000}]},
  {"name": "Refinery", "kind": "ProductionBuild", "outResources": [{"resource": "Fuel"}, {"resource": "Plastic"}]},
  {"name": "Tower", "kind": "LevelBuild", "entranceDirection": "RIGHT_DOWN"},
  {"name": "Storage", "kind": "StorageBuild",
   "inResources": [{"resource": "Stone", "capacity": 500}, {"resource": "Fuel", "capacity": 100},
                   {"resource": "Wood", "capacity": 100}, {"resource": "Plastic", "capacity": 100}]},
  {"name": "UniversalStorage", "kind": "UniversalStorageBuild"},
  {"name": "POI", "kind": "PoiBuild", "rewards": {"0": [{"resource": "Ore", "count": 15}]},
   "endResources": [{"resource": "Ore", "infinity": true}]},
  {"name": "Refinery2", "kind": "ProductionBuild", "outResources": [{"resource": "Plastic"}]},
  {"name": "Workshop", "kind": "ProductionBuild", "outResources": [{"resource": "Crate"}]}
]})";

// Where each building stands: in one row, six cells apart, so every road position lies on row 3.
struct Placement {
  std::string_view name;
  int x;
  int level;
};
inline constexpr Placement kPlacements[] = {{"Deposit", 0, 0},    {"Refinery", 6, 1},          {"Tower", 12, 0},
                                            {"Storage", 18, 0},   {"UniversalStorage", 24, 1}, {"POI", 32, 0},
                                            {"Refinery2", 38, 1}, {"Workshop", 44, 1}};
inline constexpr int kBuildRow = 5;
inline constexpr int kRoadRow = 3;

inline std::string VehicleRecord(std::string_view name, std::string_view type, int colonists) {
  Json sprites = Json::array();
  for (int i = 0; i < 6; ++i) {
    sprites.push_back(std::string(name) + "/" + std::to_string(i) + ".png");
  }
  return Json{
      {"name", name},
      {"title", "Harvest/" + std::string(name)},
      {"description", "Harvest/" + std::string(name) + "Description"},
      {"type", type},
      {"colonists", colonists},
      {"tiers", Json::array({{{"name", "T1"}, {"sprite", std::string(name) + "/icon.png"}, {"sprites", sprites}},
                             {{"name", "T2"},
                              {"profileLevel", 5},
                              {"sprite", std::string(name) + "/icon2.png"},
                              {"sprites", sprites}}})}}
      .dump();
}

inline std::string VehicleCatalogue() {
  return R"({"harvests": [)" + VehicleRecord("Liquid", "LIQUID", 1) + "," + VehicleRecord("Solid", "SOLID", 1) + "," +
         VehicleRecord("Loose", "LOOSE", 1) + "," + VehicleRecord("All", "ALL", 2) + "," +
         VehicleRecord("LiquidAuto", "LIQUID", 0) + "]}";
}

// Level 1: 2 units a second, a two-second wait at each end, ten units a trip. Level 2 loads without waiting.
inline constexpr std::string_view kHarvestLevels = R"({
  "1": {"Speed": 2.0, "RotateTime": 0.3, "LoadingSpeed": 2.0, "Capacity": 10, "Price": []},
  "2": {"Speed": 2.0, "RotateTime": 0.3, "LoadingSpeed": 0.0, "Capacity": 10,
        "Price": [{"Resource": {"Name": "Stone"}, "Count": 10}]}
})";

class TestGameState final : public RouteGameState {
 public:
  float GameSpeed() const override { return gameSpeed; }
  bool IsPause() const override { return pause; }
  bool DisableSave() const override { return disableSave; }
  int32_t ProfileLevel() const override { return profileLevel; }

  float gameSpeed = 1.0F;
  bool pause = false;
  bool disableSave = false;
  int32_t profileLevel = 0;
};

class WorldGlobals final : public economy::GlobalResourcesAccess {
 public:
  explicit WorldGlobals(economy::GlobalResourceList& list) : _list(list) {}
  economy::GlobalResource* People() override { return Find(economy::GlobalResource::NAME_PEOPLE); }
  economy::GlobalResource* Electricity() override { return Find(economy::GlobalResource::NAME_ELECTRICITY); }
  economy::GlobalResource* Banks() override { return Find(economy::GlobalResource::NAME_BANKS); }

 private:
  economy::GlobalResource* Find(std::string_view name) { return economy::FindGlobalResource(_list, name); }
  economy::GlobalResourceList& _list;
};

// Counts the writes of each key, so tests can tell a skipped write from a rewrite of the same text.
class CountingStore final : public platform::PreferenceStore {
 public:
  std::optional<platform::PrefValue> Get(std::string_view key) const override { return inner.Get(key); }
  void Set(std::string_view key, platform::PrefValue value) override {
    if (!failingKey.empty() && key == failingKey) {
      throw std::runtime_error("the store refuses " + failingKey);
    }
    ++writes[std::string(key)];
    inner.Set(key, std::move(value));
  }
  void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
  std::vector<std::string> Keys() const override { return inner.Keys(); }
  bool Commit() override { return inner.Flush(); }

  int Writes(std::string_view key) const {
    auto found = writes.find(key);
    return found == writes.end() ? 0 : found->second;
  }

  platform::testing::MemoryPreferenceStore inner;
  std::map<std::string, int, std::less<>> writes;
  // Writes of this key throw, as a store that has gone bad might.
  std::string failingKey;
};

// A small map built in code: six buildings in a row joined by one straight road on row 3, the route controller with
// a five-vehicle catalogue and a two-level table, and the frame loop on a manual clock so that game time and Epoch
// move together.
// The small map's road: each building's entrance linked to its road cell, and a straight road on row kRoadRow
// between the outermost road cells.
inline hexmap::RoadTable MainRoadTable(const economy::BuildController& builds) {
  hexmap::RoadTable table;
  auto link = [&table](Cell from, Cell to) {
    auto& neighbors = table.GetOrAdd(from).Neighbors;
    if (std::find(neighbors.begin(), neighbors.end(), to) == neighbors.end()) {
      neighbors.push_back(to);
    }
  };
  int xMin = 1 << 20;
  int xMax = -(1 << 20);
  for (const auto& build : builds.Builds()) {
    EXPECT_EQ(build->RoadPosition().y, kRoadRow) << build->Name();
    link(build->EntrancePosition(), build->RoadPosition());
    link(build->RoadPosition(), build->EntrancePosition());
    xMin = std::min(xMin, build->RoadPosition().x);
    xMax = std::max(xMax, build->RoadPosition().x);
  }
  for (int x = xMin; x < xMax; ++x) {
    link({x, kRoadRow, 0}, {x + 1, kRoadRow, 0});
    link({x + 1, kRoadRow, 0}, {x, kRoadRow, 0});
  }
  return table;
}

class RouteWorld {
 public:
  static constexpr double START_UNIX_SECONDS = 1'800'000'000.0;

  struct Options {
    // Lay the road joining every building.
    bool roads = true;
    // The road level of a road cell (1 when not given).
    std::function<int32_t(Cell)> roadLevel;
    // The store to play on (a second world on the same store is the game started again); none gives an own one.
    CountingStore* store = nullptr;
    uint64_t seed = 7;
    // Load the buildings, roads and vehicles from the store as the game's start does, instead of laying them out.
    bool fromStore = false;
    // Keep time at this Unix second when the world is made.
    double startSeconds = START_UNIX_SECONDS;
  };

  // A world on a shared store, laid out anew or loaded from what the store holds.
  static Options OnStore(CountingStore& store, bool fromStore) {
    Options options;
    options.store = &store;
    options.fromStore = fromStore;
    return options;
  }

  RouteWorld() : RouteWorld(Options{}) {}
  explicit RouteWorld(Options options)
      : clock(options.startSeconds * 1000.0),
        store(options.store != nullptr ? *options.store : ownStore),
        random(options.seed),
        _options(std::move(options)) {
    Banks().SetCount(100);
    resources = economy::ResourceManager::FromText(kResources, "route world resources");
    EXPECT_NE(resources, nullptr);
    catalogue = economy::BuildCatalogue::FromText(kTemplates, "route world templates", *resources);
    EXPECT_NE(catalogue, nullptr);
    catalogue->SetGlobalResources(&globalsAccess);
    files.Add("Save/BuildLevels/Tower", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 100},
                                                  {"Resource": {"Name": "Fuel"}, "Count": 20},
                                                  {"Resource": {"Name": "Ore"}, "Count": 30}],
                                           "1": [{"Resource": {"Name": "Stone"}, "Count": 200}]})");
    for (const char* production : {"Refinery", "Refinery2", "Workshop"}) {
      files.Add(std::string("Save/BuildLevels/") + production,
                R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 10}]})");
    }
    files.Add("Save/BuildLevels/UniversalStorage", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 10}]})");
    files.Add("Save/BuildLevels/POI", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 5}],
                                         "1": [{"Resource": {"Name": "Stone"}, "Count": 5}]})");
    catalogue->LoadLevelTables(files);
    files.Add(economy::BuildController::DEFAULT_DATA, DefaultWorld().dump());

    roads =
        std::make_unique<roads::RoadController>(roads::RoadController::Platform{store, map, tasks, frames.scheduler()},
                                                RoadContent(), roadToasts, [this] { return game.disableSave; });
    // The buildings' own road calls go to the recording stand-in: the fixture lays every road itself.
    builds = std::make_unique<economy::BuildController>(
        economy::BuildController::Platform{store, files, terms}, *catalogue, stand.Get(),
        economy::BuildController::GlobalResources{Global("Electricity"), People(), Banks()}, economy::MapContent{},
        [this] { return game.disableSave; });
    roads->SetBuildController(builds.get());
    inputController = std::make_unique<roads::InputController>(input, camera, frames);

    auto harvests = ParseHarvestCatalogue(VehicleCatalogue(), *resources);
    EXPECT_TRUE(harvests.has_value());
    auto levels = ParseHarvestLevels(kHarvestLevels, *resources);
    EXPECT_TRUE(levels.has_value());
    routes = std::make_unique<RouteController>(
        RouteController::Platform{store, frames, terms, random},
        RouteController::World{*resources, *builds, *roads, *inputController, People(), game},
        RouteController::Collaborators{services, alerts, screens, hitTest},
        harvests ? std::move(*harvests) : HarvestList{}, levels ? std::move(*levels) : HarvestLevelTable{});

    builds->LoadBuilds();
    if (_options.fromStore) {
      roads->LoadRoads();
      routes->LoadHarvests();
    } else {
      PrepareBuildings();
      if (_options.roads) {
        LayMainRoad();
      }
    }
  }

  // Ten people; Banks with room for the speed-up purchases.
  static economy::GlobalResourceList MakeGlobals() {
    economy::GlobalResourceList list;
    for (auto [name, capacity] : {std::pair{"People", 10}, std::pair{"Electricity", 10}, std::pair{"Banks", 1000}}) {
      auto global = std::make_unique<economy::GlobalResource>();
      global->SetName(name);
      global->SetCapacity(capacity);
      list.push_back(std::move(global));
    }
    return list;
  }

  static roads::RoadContent RoadContent() {
    roads::RoadContent content;
    for (int level = 1; level <= 3; ++level) {
      roads::RoadLevel road;
      road.Level = level;
      road.Speed = static_cast<float>(level);
      road.Folder = "l" + std::to_string(level) + "/{file}.png";
      road.ProfileLevel = 1;
      content.levels.push_back(road);
    }
    content.obstacleTile = "obstacle.png";
    content.highlightTile = "marker.png";
    return content;
  }

  static Json DefaultWorld() {
    const platform::HeadlessTileMap grid;
    Json world = Json::array();
    for (const Placement& place : kPlacements) {
      const auto position = grid.CellToWorld({place.x, kBuildRow, 0});
      world.push_back({{"Name", place.name},
                       {"EntrancePosition", {{"x", place.x}, {"y", kBuildRow - 1}, {"z", 0}}},
                       {"InResources", Json::array()},
                       {"Positions", Json::array({{{"x", place.x}, {"y", kBuildRow}, {"z", 0}},
                                                  {{"x", place.x + 1}, {"y", kBuildRow}, {"z", 0}}})},
                       {"PositionWorld", {{"x", position.x}, {"y", position.y}, {"z", 0}}},
                       {"Level", place.level}});
    }
    return world;
  }

  // The point of interest is past its requirements: its reward waits to be carried away. The universal storage keeps
  // stone in its first slot.
  void PrepareBuildings() {
    EXPECT_TRUE(Get<economy::UniversalStorageBuild>("UniversalStorage").AddResourceToStorage(R("Stone")));
    auto& poi = Get<economy::PoiBuild>("POI");
    poi.SetInResources({});
    poi.SetOutResources(poi.GetRewardResources(0));
    poi.SetStatus(economy::PoiBuild::Status::Reward);
  }

  // Each building's entrance and road cell, and the straight road on row 3 between the outermost road cells.
  void LayMainRoad() {
    hexmap::RoadTable table = MainRoadTable(*builds);
    if (_options.roadLevel) {
      for (auto& [cell, road] : table) {
        road.Level = _options.roadLevel(cell);
      }
    }
    store.SetString(roads::RoadController::SAVE_KEY, hexmap::RoadTableToJson(table));
    roads->LoadRoads();
  }

  // Links the cells one after another as a drawn road would, and tells the vehicles.
  void LayRoad(const std::vector<Cell>& path) {
    roads->SetPathWithDirection(path);
    roads->ConfirmRoad();
  }
  // Deletes the road cells (a building's road cell stays) and tells the vehicles.
  void DeleteRoad(const std::vector<Cell>& path) {
    roads->SetPathWithDirection(path);
    roads->DeleteRoad();
  }
  static std::vector<Cell> RowCells(int fromX, int toX, int row = kRoadRow) {
    std::vector<Cell> cells;
    for (int x = fromX; fromX <= toX ? x <= toX : x >= toX; x += fromX <= toX ? 1 : -1) {
      cells.push_back({x, row, 0});
    }
    return cells;
  }

  // One frame: the wall clock and game time advance together.
  void Frame(float deltaTime = 0.05F) {
    clock.AdvanceSeconds(deltaTime);
    frames.Step(deltaTime);
    input.EndFrame();
  }
  void Play(double seconds, float deltaTime = 0.05F) {
    const auto count = static_cast<int>(seconds / deltaTime + 0.5);
    for (int i = 0; i < count; ++i) {
      Frame(deltaTime);
    }
  }
  // Frames until `done` holds (true) or `seconds` of game time have passed (false).
  bool PlayUntil(const std::function<bool()>& done, double seconds, float deltaTime = 0.05F) {
    const auto count = static_cast<int>(seconds / deltaTime + 0.5);
    for (int i = 0; i < count; ++i) {
      if (done()) {
        return true;
      }
      Frame(deltaTime);
    }
    return done();
  }

  economy::Build& B(std::string_view name) {
    economy::Build* build = builds->GetBuild(name);
    EXPECT_NE(build, nullptr) << name;
    return *build;
  }
  template <typename T>
  T& Get(std::string_view name) {
    auto* build = dynamic_cast<T*>(&B(name));
    EXPECT_NE(build, nullptr) << name;
    return *build;
  }
  const economy::Resource& R(std::string_view name) const { return *resources->Get(name); }
  // A building's input or output of that resource; the test fails without one.
  economy::Resource& In(std::string_view build, std::string_view resource) {
    economy::Resource* found = B(build).FindInResource(R(resource));
    EXPECT_NE(found, nullptr) << build << " has no input " << resource;
    return *found;
  }
  economy::Resource& Out(std::string_view build, std::string_view resource) {
    economy::Resource* found = B(build).FindOutResource(R(resource));
    EXPECT_NE(found, nullptr) << build << " has no output " << resource;
    return *found;
  }

  economy::GlobalResource& Global(std::string_view name) { return *economy::FindGlobalResource(globals, name); }
  economy::GlobalResource& People() { return Global("People"); }
  economy::GlobalResource& Banks() { return Global("Banks"); }

  // A new vehicle of that catalogue record at tier 1, at the given level.
  Harvest& Grant(std::string_view name = Harvest::NAME_SOLID, int32_t level = 1) {
    routes->AddHarvest(name, 1);
    Harvest& harvest = *routes->GetHarvests().back();
    harvest.SetLevel(level);
    return harvest;
  }
  // Starts the route and answers whether it started.
  bool Start(Harvest& harvest, std::string_view from, std::string_view to, std::string_view resource,
             bool fromStart = true) {
    return routes->StartRoute(harvest, B(from), B(to), R(resource), fromStart).done;
  }
  MoveController* Mover(const Harvest& harvest) const { return routes->FindMoveController(harvest); }

  platform::testing::ManualClock clock;
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  CountingStore ownStore;
  CountingStore& store;
  platform::testing::MemoryDataFiles files;
  platform::testing::TableLocalization terms;
  economy::GlobalResourceList globals = MakeGlobals();
  WorldGlobals globalsAccess{globals};
  std::unique_ptr<economy::ResourceManager> resources;
  std::unique_ptr<economy::BuildCatalogue> catalogue;
  platform::HeadlessTileMap map;
  RecordingToasts roadToasts;
  quorvale::testing::RecordingCollaborators stand;
  platform::PointerState input;
  platform::testing::FakeCamera camera;
  TestGameState game;
  // The real catalogue of reports, sent to the recording sink.
  ::quorvale::testing::RecordedServices recorded{100};
  services::AnalyticsManager& analyticsManager = recorded.analytics;
  RecordingAnalyticsSink& analytics = recorded.sink;
  RecordingToasts& toasts = recorded.toasts;
  RecordingSounds& sounds = recorded.sounds;
  RecordingTutorials& tutorials = recorded.tutorials;
  RecordingHardCurrency& hardCurrency = recorded.hardCurrency;
  services::Services services = recorded.Get();
  RecordingRouteAlerts alerts;
  RecordingRouteScreens screens;
  RecordingVehicleHitTest hitTest;
  Random random;
  std::unique_ptr<roads::RoadController> roads;
  std::unique_ptr<economy::BuildController> builds;
  std::unique_ptr<roads::InputController> inputController;
  std::unique_ptr<RouteController> routes;

 private:
  Options _options;
};

}  // namespace quorvale::routes::testing
