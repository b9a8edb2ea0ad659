/*
 * Carries out the player's road changes as paid steps that can be undone. Building and upgrading
 * copy the road table, let Pay check and take the whole price, and only then record the change,
 * alter the roads and save. Deleting takes no payment but records what the storage gained from the
 * refund. Undo reads the newest record and reverses both sides, the storage and the roads.
 */
#include "roads/road_commands.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "roads/road_controller.h"
#include "roads/road_price.h"
#include "services/analytics.h"

namespace quorvale::roads {

using services::CommandResult;

RoadCommands::RoadCommands(RoadController& roads, economy::BuildController& builds, services::Analytics& analytics)
    : _roads(roads), _builds(builds), _analytics(analytics) {}

const RoadLevel* RoadCommands::LockedUpgradeLevel(const std::vector<hexmap::Cell>& path) const {
  for (const RoadLevel& level : _roads.RoadLevels()) {
    if (!level.Enabled && CountUpgradeRoads(_roads.RoadNeighbours(), level.Level, path) > 0) {
      return &level;
    }
  }
  return nullptr;
}

// Works in two passes: the first only measures shortfalls, the second takes. A refusal therefore
// leaves both the storage and the caller's `taken` list untouched.
CommandResult RoadCommands::Pay(const std::vector<hexmap::Cell>& path, bool upgrade, std::vector<Taken>& taken) {
  if (upgrade && LockedUpgradeLevel(path) != nullptr) {
    _analytics.RoadUpgradeImproveResearchCenter();
    return CommandResult::Refused(std::string(REFUSED_LOCKED_LEVEL));
  }

  economy::StorageBuild* storage = _builds.GetStorage();
  auto entry = [storage](std::string_view name) -> economy::Resource* {
    return storage != nullptr ? storage->GetResource(name) : nullptr;
  };
  const economy::ResourceList price =
      PricePath(_roads, path, upgrade, [&entry](std::string_view name) -> std::optional<int32_t> {
        // An absent entry is told apart from an empty one: the pricing gets no value instead of 0.
        const economy::Resource* stock = entry(name);
        return stock != nullptr ? std::optional(stock->Count()) : std::nullopt;
      });

  std::string_view reason;
  std::vector<services::Shortfall> missing;
  // Two levels may be paid in the same resource; each is checked against what the ones before it leave.
  std::map<std::string, int32_t, std::less<>> claimed;
  for (const auto& item : price) {
    const economy::Resource* stock = entry(item->Name());
    // Within this loop `taken` is the amount already claimed of this resource and hides the output
    // parameter. With 10 in stock and two items of 6 and 8, the first claims 6, the second finds 4
    // available, is short by 4 and brings the claim to 10.
    int32_t& taken = claimed[item->Name()];
    const int32_t available = stock != nullptr ? std::max(stock->Count() - taken, 0) : 0;
    const int32_t shortBy = item->Count() - std::min(item->Count(), available);
    taken += item->Count() - shortBy;
    if (shortBy == 0) {
      continue;
    }
    // The first short item decides the reason for the whole refusal, even when later ones are
    // short for the other reason.
    if (reason.empty()) {
      reason = stock != nullptr ? REFUSED_NOT_ENOUGH : REFUSED_NOT_IN_STORAGE;
    }
    auto same = std::find_if(missing.begin(), missing.end(),
                             [&item](const services::Shortfall& shortfall) { return shortfall.name == item->Name(); });
    if (same != missing.end()) {
      same->count += shortBy;
    } else {
      missing.push_back({item->Name(), shortBy});
    }
  }

  if (!missing.empty()) {
    if (reason == REFUSED_NOT_ENOUGH) {
      if (upgrade) {
        _analytics.RoadUpgradeNotEnoughtResources();
      } else {
        _analytics.RoadCreationNotEnoughtResources(missing.front().count);
      }
    }
    return CommandResult::Refused(std::string(reason), std::move(missing));
  }
  for (const auto& item : price) {
    // The record keeps what Remove reports, and Undo gives back exactly that amount.
    taken.push_back({item->Name(), entry(item->Name())->Remove(item->Count())});
  }
  return CommandResult::Done();
}

void RoadCommands::Save() {
  _roads.SaveRoads();
  _builds.SaveBuilds();
}

CommandResult RoadCommands::BuildRoad(std::vector<hexmap::Cell> path) {
  // The table has to be copied before the roads change, as Undo restores this copy. On a refusal
  // the change is dropped with the function and never reaches the history.
  Change change{_roads.RoadNeighbours(), {}, {}};
  CommandResult paid = Pay(path, false, change.paid);
  if (!paid) {
    return paid;
  }
  Remember(std::move(change));
  // Measured here because the path is moved away on the next line.
  const auto length = static_cast<int32_t>(path.size());
  _roads.SetPathWithDirection(std::move(path));
  _roads.ConfirmRoad();
  _analytics.RoadCreated(length);
  Save();
  return paid;
}

CommandResult RoadCommands::UpgradeRoad(std::vector<hexmap::Cell> path) {
  Change change{_roads.RoadNeighbours(), {}, {}};
  CommandResult paid = Pay(path, true, change.paid);
  if (!paid) {
    return paid;
  }
  Remember(std::move(change));
  const bool any = !path.empty();
  _roads.SetPathWithDirection(std::move(path));
  _roads.UpgradeRoad();
  if (any) {
    _analytics.RoadUpgradeComplete();
  }
  Save();
  return paid;
}

CommandResult RoadCommands::DeleteRoad(std::vector<hexmap::Cell> path) {
  _analytics.RoadDelete(static_cast<int32_t>(path.size()));
  Change change{_roads.RoadNeighbours(), {}, {}};
  // The deletion's refund is whatever the storage gained: it may be full.
  const std::string_view refund = RoadController::REFUND_RESOURCE;
  // Read before the deletion so that the gain can be measured: 95 before and 100 after records 5,
  // even if more cells than that were removed.
  const int32_t before = StorageCount(refund);
  _roads.SetPathWithDirection(std::move(path));
  _roads.DeleteRoad();
  _roads.SaveRoads();
  if (const int32_t gained = StorageCount(refund) - before; gained > 0) {
    change.refunded.push_back({std::string(refund), gained});
  }
  // A deletion that leaves the table equal to its copy is not recorded, so no undo step is spent
  // on it.
  if (!(change.before == _roads.RoadNeighbours())) {
    Remember(std::move(change));
  }
  return CommandResult::Done();
}

void RoadCommands::Remember(Change change) {
  _history.push_back(std::move(change));
  while (_history.size() > MAX_UNDO) {
    _history.pop_front();
  }
}

int32_t RoadCommands::StorageCount(std::string_view name) const {
  const economy::StorageBuild* storage = _builds.GetStorage();
  const economy::Resource* stock = storage != nullptr ? storage->GetResource(name) : nullptr;
  return stock != nullptr ? stock->Count() : 0;
}

// Checks all refunds before touching anything. A refused undo keeps its record, so it can be tried
// again once the stock is back.
CommandResult RoadCommands::Undo() {
  if (_history.empty()) {
    return CommandResult::Refused(std::string(REFUSED_NOTHING_TO_UNDO));
  }
  Change& change = _history.back();
  economy::StorageBuild* storage = _builds.GetStorage();
  std::vector<services::Shortfall> missing;
  for (const Taken& refund : change.refunded) {
    if (const int32_t have = StorageCount(refund.name); have < refund.count) {
      missing.push_back({refund.name, refund.count - have});
    }
  }
  if (!missing.empty()) {
    return CommandResult::Refused(std::string(REFUSED_NOT_ENOUGH), std::move(missing));
  }
  for (const Taken& refund : change.refunded) {
    // The storage and its entry exist here: without them StorageCount gives 0, below any recorded
    // refund, and the check above would have refused.
    storage->GetResource(refund.name)->Remove(refund.count);
  }
  for (const Taken& paid : change.paid) {
    // Given back in full even past the storage's capacity: it is what the player paid a moment ago.
    if (economy::Resource* stock = storage != nullptr ? storage->GetResource(paid.name) : nullptr) {
      stock->SetCount(stock->Count() + paid.count);
    }
  }
  // `change` refers to the history's last element, so the record is dropped only after its table
  // has been moved out.
  _roads.RestoreRoads(std::move(change.before));
  _history.pop_back();
  Save();
  return CommandResult::Done();
}

}  // namespace quorvale::roads
