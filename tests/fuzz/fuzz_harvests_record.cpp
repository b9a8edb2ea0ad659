// The stored vehicles and route speed-ups come back from the preference store and from the server. Whatever the text
// holds, reading it must not crash, and what the game writes from what it read must read back to the same values and
// write the very same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/log.h"
#include "economy/build.h"
#include "economy/resource.h"
#include "platform/testing/table_localization.h"
#include "routes/harvest.h"
#include "routes/harvest_record.h"
#include "routes/route.h"

namespace {

using namespace quorvale;
using namespace quorvale::routes;

// The map buildings and catalogue resources a load would find, made up from what the record names.
struct World {
  std::map<std::tuple<int, int, int>, std::unique_ptr<economy::Build>> builds;
  std::map<std::string, std::unique_ptr<economy::Resource>> resources;

  economy::Build* BuildAt(const std::optional<hexmap::Cell>& cell) {
    if (!cell) {
      return nullptr;
    }
    auto& build = builds[{cell->x, cell->y, cell->z}];
    if (!build) {
      build = std::make_unique<economy::Build>();
      build->SetName("Depot");
      build->SetPosition(*cell, {});
    }
    return build.get();
  }

  const economy::Resource* ResourceNamed(const std::optional<std::string>& name) {
    if (!name) {
      return nullptr;
    }
    auto& resource = resources[*name];
    if (!resource) {
      resource = std::make_unique<economy::Resource>();
      resource->SetName(*name);
    }
    return resource.get();
  }
};

const HarvestLevelTable& Levels() {
  static const HarvestLevelTable table = {{1, HarvestLevel{1.14F, 0.27F, 1.31F, 5, {}}}};
  return table;
}

HarvestList Apply(const std::vector<StoredHarvest>& stored, World& world) {
  HarvestList list;
  for (const StoredHarvest& entry : stored) {
    auto harvest = MakeStoredHarvest(entry);
    harvest->SetHarvestLevels(&Levels());
    harvest->SetFromBuild(world.BuildAt(entry.fromBuildPosition));
    harvest->SetToBuild(world.BuildAt(entry.toBuildPosition));
    harvest->SetResource(world.ResourceNamed(entry.resourceName));
    list.push_back(std::move(harvest));
  }
  return list;
}

bool Same(const StoredHarvest& a, const StoredHarvest& b) {
  return a.name == b.name && a.title == b.title && a.description == b.description && a.type == b.type &&
         a.level == b.level && a.tier == b.tier && a.colonists == b.colonists && a.roadTime == b.roadTime &&
         a.fromBuildPosition == b.fromBuildPosition && a.toBuildPosition == b.toBuildPosition &&
         a.resourceName == b.resourceName;
}

void CheckHarvests(std::string_view text) {
  static const platform::testing::TableLocalization terms;
  const auto stored = ReadStoredHarvests(text);
  if (!stored) {
    return;
  }
  World world;
  HarvestList vehicles = Apply(*stored, world);
  const std::string written = HarvestsToText(vehicles, terms);
  // The game's streaming writer must give the tree's bytes, and again once every vehicle and building it shows has
  // changed after its texts were kept.
  economy::BuildRecordTexts buildTexts(terms);
  HarvestRecordTexts texts(terms, buildTexts);
  texts.BeginRecord();
  if (texts.ListText(vehicles) != written) {
    std::abort();
  }
  for (const auto& vehicle : vehicles) {
    vehicle->SetRoadTime(vehicle->RoadTime() + 1.0F);
    for (economy::Build* build : {vehicle->FromBuild(), vehicle->ToBuild()}) {
      if (build != nullptr) {
        build->SetPoiStatus(build->PoiStatus() + 1);
      }
    }
  }
  if (texts.ListText(vehicles) != HarvestsToText(vehicles, terms)) {
    std::abort();
  }
  for (const auto& vehicle : vehicles) {
    vehicle->SetRoadTime(vehicle->RoadTime() - 1.0F);
    for (economy::Build* build : {vehicle->FromBuild(), vehicle->ToBuild()}) {
      if (build != nullptr) {
        build->SetPoiStatus(build->PoiStatus() - 1);
      }
    }
  }
  const auto again = ReadStoredHarvests(written);
  if (!again || again->size() != stored->size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < stored->size(); ++i) {
    if (!Same((*stored)[i], (*again)[i])) {
      std::abort();
    }
  }
  World fresh;
  if (HarvestsToText(Apply(*again, fresh), terms) != written) {
    std::abort();
  }
}

void CheckRouteSpeeds(std::string_view text) {
  const auto speeds = ReadRouteSpeeds(text);
  if (!speeds) {
    return;
  }
  const std::string written = RouteSpeedsToText(*speeds);
  const auto again = ReadRouteSpeeds(written);
  if (!again || *again != *speeds || RouteSpeedsToText(*again) != written) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    log::SetLevel(log::Level::Error);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckHarvests(text);
  CheckRouteSpeeds(text);
  return 0;
}
