// The vehicles' frame and the offline catch-up with 1,000 and 10,000 vehicles on the shipped world, each against a
// plain reference (reference_vehicles.h). The world is the whole game on fakes; a long road winds from the iron mine
// around the map and back to the starting area, where it branches to four targets. Vehicles start where a loaded game
// resumes them, spread along their roads. Before anything is timed, a world driven by the game and one driven by the
// reference must agree on every vehicle and every building.
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/log.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/resource_manager.h"
#include "game/game_installer.h"
#include "game/util/epoch.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/json_localization.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/zlib/zlib_compression.h"
#include "reference_vehicles.h"
#include "roads/road_controller.h"
#include "routes/route_controller.h"

namespace {

using namespace quorvale;
using bench::Require;

constexpr double START_UNIX_SECONDS = 1'800'000'000.0;
constexpr float FRAME_SECONDS = 1.0F / 60.0F;
// Frames both drives run before they are compared: every vehicle has loaded and unloaded by then.
constexpr int CHECK_FRAMES = 3000;
constexpr int32_t CATCH_UP_SECONDS = 3600;
constexpr int32_t NEVER_FULL = 1'000'000'000;

// The frame loop of the benchmark: game time moves only when a frame is run, and a frame runs either every updater
// (while the world is being set up) or nothing but the drive being measured.
class BenchFrameLoop final : public platform::FrameLoop {
 public:
  float DeltaTime() const override { return _deltaTime; }
  double Time() const override { return _time; }
  uint64_t FrameCount() const override { return _frames; }
  Connection AddUpdater(std::function<void(float)> updater) override { return _updaters.Connect(std::move(updater)); }
  Signal<platform::AppEvent>& AppEvents() override { return _events; }
  void RequestQuit() override {}
  bool QuitRequested() const override { return false; }

  void StepAll(float deltaTime) {
    Advance(deltaTime);
    _updaters.Emit(deltaTime);
  }
  void Advance(float deltaTime) {
    _deltaTime = deltaTime;
    _time += deltaTime;
    ++_frames;
  }

 private:
  Signal<float> _updaters;
  Signal<platform::AppEvent> _events;
  float _deltaTime = 0.0F;
  double _time = 0.0;
  uint64_t _frames = 0;
};

struct Target {
  std::string_view build;
  std::string_view resource;
};
constexpr std::string_view SOURCE = "MiningIron";
constexpr Target TARGETS[] = {
    {"Storage", "Stone"}, {"CentralControl", "IronOre"}, {"StorageLevel", "Stone"}, {"House", "Stone"}};
// The long road: from the mine out east, round the map's edge and back to a junction south of the starting area.
constexpr hexmap::Cell CORNERS[] = {{36, -14, 0}, {36, 36, 0}, {-36, 36, 0}, {-36, -36, 0}, {30, -36, 0}, {0, -16, 0}};

struct World {
  explicit World(int vehicles) {
    // The set-up's own notes (every route start, every road) would bury the table.
    log::SetLevel(log::Level::Error);
    game = game::GameInstaller::Create({store, data, localization, frames, scheduler, compression, gameServices, device,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, 20261223},
                                       nullptr, nullptr);
    Require(game != nullptr, "the shipped content does not load");
    game->gameController().Start();
    // Saving 10,000 vehicles after each grant would be the whole set-up; nothing here is kept.
    game->gameController().SetDisableSave(true);
    LayRoads();
    PrepareBuildings();
    StartRoutes(vehicles);
  }

  economy::Build& Build(std::string_view name) {
    economy::Build* build = game->buildController().GetBuild(name);
    Require(build != nullptr, "a building of the benchmark is not on the shipped map");
    return *build;
  }

  void LayRoads() {
    roads::RoadController& roads = game->roadController();
    // The shipped roads join the starting buildings directly; without them every route takes the long way.
    std::vector<hexmap::Cell> shipped;
    for (const auto& [cell, road] : roads.RoadNeighbours()) {
      shipped.push_back(cell);
    }
    for (hexmap::Cell cell : shipped) {
      roads.RemoveNeighbours(cell);
    }
    hexmap::Cell from = Build(SOURCE).EntrancePosition();
    for (hexmap::Cell corner : CORNERS) {
      roads.CreateRoad(from, corner);
      frames.StepAll(0.0F);
      from = corner;
    }
    for (const Target& target : TARGETS) {
      roads.CreateRoad(from, Build(target.build).EntrancePosition());
      frames.StepAll(0.0F);
    }
  }

  // The mine never runs dry and the targets never fill, so every vehicle keeps driving its round trip.
  void PrepareBuildings() {
    for (const auto& out : Build(SOURCE).OutResources()) {
      out->SetInfinity(true);
    }
    for (const Target& target : TARGETS) {
      for (const auto& in : Build(target.build).InResources()) {
        in->SetCapacity(NEVER_FULL);
      }
    }
  }

  void StartRoutes(int vehicles) {
    routes::RouteController& routes = game->routeController();
    economy::GlobalResource* people = game->gameController().FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
    people->SetCapacity(people->Count() + vehicles);
    const std::size_t owned = routes.GetHarvests().size();
    for (int i = 0; i < vehicles; ++i) {
      const Target& target = TARGETS[static_cast<std::size_t>(i) % std::size(TARGETS)];
      const economy::Resource* resource = game->resourceManager().Get(target.resource);
      Require(resource != nullptr, "a resource of the benchmark is not in the catalogue");
      routes.AddHarvest(resource->Type(), 1);
      routes::Harvest& harvest = *routes.GetHarvests()[owned + static_cast<std::size_t>(i)];
      bool started = false;
      routes.StartRoute(harvest, Build(SOURCE), Build(target.build), *resource, false,
                        [&started](bool ok) { started = ok; });
      Require(started, "a route did not start");
    }
    Require(routes.MoveControllers().size() == static_cast<std::size_t>(vehicles), "not every vehicle drives");
  }

  // Empties the targets, so that every timed pass of the catch-up starts from the same stock.
  void RestoreTargets() {
    for (const Target& target : TARGETS) {
      for (const auto& in : Build(target.build).InResources()) {
        in->SetCount(0);
      }
    }
  }

  double MeanPathCells() const {
    double cells = 0;
    for (const auto& controller : game->routeController().MoveControllers()) {
      cells += controller->PathLength();
    }
    return cells / static_cast<double>(game->routeController().MoveControllers().size());
  }

  std::vector<int32_t> BuildingCounts() const {
    std::vector<int32_t> counts;
    for (const auto& build : game->buildController().Builds()) {
      for (const auto* list : {&build->InResources(), &build->OutResources()}) {
        for (const auto& resource : *list) {
          counts.push_back(resource ? resource->Count() : -1);
        }
      }
    }
    return counts;
  }

  platform::testing::ManualClock clock{START_UNIX_SECONDS * 1000.0};
  game::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::FolderDataFiles data{QUORVALE_SOURCE_DATA};
  platform::JsonLocalization localization{data, {"English"}};
  BenchFrameLoop frames;
  platform::FrameScheduler scheduler;
  platform::ZlibCompression compression;
  platform::testing::FakeGameServices gameServices;
  platform::testing::FakeDevice device;
  std::unique_ptr<game::GameInstaller> game;
};

bool SamePosition(hexmap::WorldPos a, hexmap::WorldPos b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

void CheckDrive(int vehicles) {
  World driven(vehicles);
  World referenced(vehicles);
  bench::ReferenceDrive reference(referenced.game->routeController(), referenced.game->routeController().Game());
  for (int frame = 0; frame < CHECK_FRAMES; ++frame) {
    driven.frames.Advance(FRAME_SECONDS);
    driven.game->routeController().UpdateVehicles(FRAME_SECONDS);
    referenced.frames.Advance(FRAME_SECONDS);
    reference.Frame(FRAME_SECONDS, referenced.frames.Time());
  }
  const auto& controllers = driven.game->routeController().MoveControllers();
  Require(controllers.size() == reference.Vehicles().size(), "vehicle count");
  int loaded = 0;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const routes::MoveController& game = *controllers[i];
    const bench::ReferenceDrive::Vehicle& plain = reference.Vehicles()[i];
    Require(SamePosition(game.View().position, plain.position), "vehicle position");
    Require(game.PathIndex() == plain.index && game.Return() == plain.back, "waypoint and heading");
    Require(game.CountResource() == plain.load, "load on board");
    Require(game.WaitUntil() == plain.waitUntil, "wait");
    Require(game.View().direction == plain.direction, "facing");
    Require(game.GetHarvest().Status() == plain.harvest->Status(), "status");
    loaded += game.CountResource() > 0 ? 1 : 0;
  }
  Require(loaded > 0, "no vehicle is carrying anything: the drive was not exercised");
  Require(driven.BuildingCounts() == referenced.BuildingCounts(), "building stock");
}

// The drive after a while of play, so that vehicles are at every stage of their trips.
void Warm(World& world, bench::ReferenceDrive* reference) {
  for (int frame = 0; frame < 600; ++frame) {
    world.frames.Advance(FRAME_SECONDS);
    if (reference != nullptr) {
      reference->Frame(FRAME_SECONDS, world.frames.Time());
    } else {
      world.game->routeController().UpdateVehicles(FRAME_SECONDS);
    }
  }
}

void Report(benchmark::State& state, const World& world) {
  Require(world.game->routeController().MoveControllers().size() == static_cast<std::size_t>(state.range(0)),
          "vehicles left the road while they were timed");
  const auto vehicles = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["vehicles"] = vehicles;
  state.counters["road_cells"] = world.MeanPathCells();
  state.counters["ns_per_vehicle"] =
      benchmark::Counter(vehicles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateVehicles(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  CheckDrive(vehicles);
  World world(vehicles);
  Warm(world, nullptr);
  for (auto _ : state) {
    world.frames.Advance(FRAME_SECONDS);
    world.game->routeController().UpdateVehicles(FRAME_SECONDS);
  }
  Report(state, world);
}

void BM_ReferenceDrive(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  World world(vehicles);
  bench::ReferenceDrive reference(world.game->routeController(), world.game->routeController().Game());
  Warm(world, &reference);
  for (auto _ : state) {
    world.frames.Advance(FRAME_SECONDS);
    reference.Frame(FRAME_SECONDS, world.frames.Time());
  }
  Report(state, world);
}

int32_t Now() {
  return game::Epoch::Current();
}

void CheckCatchUp(int vehicles) {
  World game(vehicles);
  World plain(vehicles);
  game.store.SetInt(routes::RouteController::SAVE_LAST_DATE, Now() - CATCH_UP_SECONDS);
  game.game->routeController().CalcPauseRoutes();
  bench::ReferenceCatchUp reference(plain.game->routeController(), plain.game->resourceManager(),
                                    plain.game->routeController().Game());
  reference.Run(Now() - CATCH_UP_SECONDS, Now());
  Require(game.BuildingCounts() == plain.BuildingCounts(), "catch-up: building stock");
  Require(game.BuildingCounts() != World(0).BuildingCounts(), "catch-up: nothing was carried");
}

void BM_CalcPauseRoutes(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  CheckCatchUp(vehicles);
  World world(vehicles);
  for (auto _ : state) {
    state.PauseTiming();
    world.RestoreTargets();
    world.store.SetInt(routes::RouteController::SAVE_LAST_DATE, Now() - CATCH_UP_SECONDS);
    state.ResumeTiming();
    world.game->routeController().CalcPauseRoutes();
  }
  Report(state, world);
}

void BM_ReferenceCatchUp(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  World world(vehicles);
  bench::ReferenceCatchUp reference(world.game->routeController(), world.game->resourceManager(),
                                    world.game->routeController().Game());
  for (auto _ : state) {
    state.PauseTiming();
    world.RestoreTargets();
    state.ResumeTiming();
    reference.Run(Now() - CATCH_UP_SECONDS, Now());
  }
  Report(state, world);
}

}  // namespace

BENCHMARK(BM_UpdateVehicles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceDrive)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcPauseRoutes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceCatchUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
