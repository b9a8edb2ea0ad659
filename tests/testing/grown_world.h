// A shipped game grown to a large world for the save tests and benchmark: copies of the shipped buildings placed
// off to the side of the map until there are `buildings`, and `vehicles` vehicles, each given a route from one of
// them to another with a resource of the source's outputs. The routes are only what the stored records show: no
// movement controller drives them and no road joins them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "routes/route_controller.h"

namespace quorvale::tests {

struct GrownWorld {
  std::vector<economy::Build*> sources;
  std::vector<economy::Build*> targets;
};

inline GrownWorld GrowWorld(game::GameInstaller& game, std::size_t buildings, std::size_t vehicles) {
  economy::BuildController& builds = game.buildController();
  routes::RouteController& routes = game.routeController();
  game::GameController& controller = game.gameController();
  const bool disabled = controller.DisableSave();
  // Storing the growing lists after every addition would be the whole set-up.
  controller.SetDisableSave(true);

  std::vector<const economy::Build*> patterns;
  for (const auto& build : builds.Builds()) {
    // Kinds the controller tracks by name (the central control, storage, garage, the lab) keep one of each.
    if (build != nullptr && build.get() != builds.GetCentralControl() && build.get() != builds.GetStorage() &&
        build.get() != builds.GetGarage() && build.get() != builds.GetExplorationLab() &&
        (!build->InResources().empty() || !build->OutResources().empty())) {
      patterns.push_back(build.get());
    }
  }
  if (patterns.empty()) {
    std::abort();
  }
  for (std::size_t i = 0; builds.Builds().size() < buildings; ++i) {
    auto copy = patterns[i % patterns.size()]->Clone();
    const auto column = static_cast<float>(i % 64);
    const auto row = static_cast<float>(i / 64);
    builds.ApplyBuild(std::move(copy), {200.0F + column * 3.0F, -200.0F - row * 3.0F, 0.0F});
  }

  GrownWorld world;
  for (const auto& build : builds.Builds()) {
    if (!build->OutResources().empty() && build->OutResources().front()) {
      world.sources.push_back(build.get());
    }
    if (!build->InResources().empty()) {
      world.targets.push_back(build.get());
    }
  }
  if (world.sources.empty() || world.targets.empty()) {
    std::abort();
  }
  const std::size_t owned = routes.GetHarvests().size();
  for (std::size_t i = 0; i < vehicles; ++i) {
    economy::Build* from = world.sources[(i * 7) % world.sources.size()];
    economy::Build* to = world.targets[(i * 13 + 5) % world.targets.size()];
    const economy::Resource* resource = game.resourceManager().Get(from->OutResources().front()->Name());
    if (resource == nullptr) {
      std::abort();
    }
    routes.AddHarvest(resource->Type(), 1 + static_cast<int32_t>(i % 3));
    routes::Harvest& harvest = *routes.GetHarvests()[owned + i];
    harvest.SetFromBuild(from);
    harvest.SetToBuild(to);
    harvest.SetResource(resource);
    harvest.SetRoadTime(10.0F + static_cast<float>(i % 97) * 0.37F);
  }
  controller.SetDisableSave(disabled);
  return world;
}

}  // namespace quorvale::tests
