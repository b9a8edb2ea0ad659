// The shipped world with vehicles driving, as the vehicle benchmarks set it up: the whole game on fakes, a long road
// from the iron mine out east, round the map's edge and back to a junction south of the starting area, where it
// branches to four targets. The mine never runs dry and the targets never fill, so every vehicle keeps driving its
// round trip. The frame loop belongs to the benchmark, which decides what a frame runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "common/epoch.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/resource_manager.h"
#include "game/wiring/game_installer.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/json_localization.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/zlib/zlib_compression.h"
#include "roads/road_controller.h"
#include "routes/route_controller.h"

namespace quorvale::bench {

inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    std::abort();
  }
}

inline constexpr double START_UNIX_SECONDS = 1'800'000'000.0;
inline constexpr float FRAME_SECONDS = 1.0F / 60.0F;
inline constexpr int32_t NEVER_FULL = 1'000'000'000;
inline constexpr uint64_t WORLD_SEED = 20261223;

struct Target {
  std::string_view build;
  std::string_view resource;
};
inline constexpr std::string_view SOURCE = "MiningIron";
inline constexpr Target TARGETS[] = {
    {"Storage", "Stone"}, {"CentralControl", "IronOre"}, {"StorageLevel", "Stone"}, {"House", "Stone"}};
// Every corner is open ground: a road cannot end on the water, rock and forest of the obstacle layer.
inline constexpr hexmap::Cell CORNERS[] = {{36, -14, 0},  {36, 36, 0},  {-36, 39, 0},
                                           {-36, -39, 0}, {30, -36, 0}, {0, -16, 0}};

// What drives the world's game: the benchmark's frame loop and scheduler, and the pointer and camera of a face that
// has them (none gives the game its own).
struct WorldFaces {
  platform::FrameLoop& frames;
  platform::Scheduler& scheduler;
  platform::Input* input = nullptr;
  platform::Camera* camera = nullptr;
  // One frame of set-up; the road searches posted by the last road are applied in it.
  std::function<void()> settle;
};

// A benchmark's world derives from its frame loop's owner first, so that the game goes before the loop it listens to.
class VehicleWorld {
 public:
  VehicleWorld(int vehicles, const WorldFaces& faces) {
    // The set-up's own notes (every route start, every road) would bury the table.
    log::SetLevel(log::Level::Error);
    game = game::GameInstaller::Create(
        {store, data, localization, faces.frames, faces.scheduler, compression, gameServices, device, nullptr, nullptr,
         faces.input, faces.camera, nullptr, WORLD_SEED},
        nullptr, nullptr);
    Require(game != nullptr, "the shipped content does not load");
    game->gameController().Start();
    // Saving 10,000 vehicles after each grant would be the whole set-up; nothing here is kept.
    game->gameController().SetDisableSave(true);
    LayRoads(faces.settle);
    PrepareBuildings();
    StartRoutes(vehicles);
  }

  economy::Build& Build(std::string_view name) {
    economy::Build* build = game->buildController().GetBuild(name);
    Require(build != nullptr, "a building of the benchmark is not on the shipped map");
    return *build;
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
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::FolderDataFiles data{QUORVALE_SOURCE_DATA};
  platform::JsonLocalization localization{data, {"English"}};
  platform::ZlibCompression compression;
  platform::testing::FakeGameServices gameServices;
  platform::testing::FakeDevice device;
  std::unique_ptr<game::GameInstaller> game;

 protected:
  // Vehicles start where a loaded game resumes them, spread along their roads.
  void StartRoutes(int vehicles) {
    routes::RouteController& routes = game->routeController();
    economy::GlobalResource* people = game->gameController().FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
    people->SetCapacity(people->Count() + vehicles);
    const std::size_t owned = routes.GetHarvests().size();
    const std::size_t driving = routes.MoveControllers().size();
    for (int i = 0; i < vehicles; ++i) {
      const Target& target = TARGETS[static_cast<std::size_t>(i) % std::size(TARGETS)];
      const economy::Resource* resource = game->resourceManager().Get(target.resource);
      Require(resource != nullptr, "a resource of the benchmark is not in the catalogue");
      routes.AddHarvest(resource->Type(), 1);
      routes::Harvest& harvest = *routes.GetHarvests()[owned + static_cast<std::size_t>(i)];
      const bool started = routes.StartRoute(harvest, Build(SOURCE), Build(target.build), *resource, false).done;
      Require(started, "a route did not start");
    }
    Require(routes.MoveControllers().size() == driving + static_cast<std::size_t>(vehicles),
            "not every vehicle drives");
  }

 private:
  void LayRoads(const std::function<void()>& settle) {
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
      settle();
      from = corner;
    }
    for (const Target& target : TARGETS) {
      roads.CreateRoad(from, Build(target.build).EntrancePosition());
      settle();
    }
  }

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
};

}  // namespace quorvale::bench
