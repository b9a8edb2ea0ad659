// The catch-up of what the routes carried while the game was closed: one estimate per vehicle from whole trips,
// no simulation of single trips.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "base/log.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/production_build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "platform/preference_store.h"
#include "routes/production_stats.h"
#include "routes/route_controller.h"

namespace quorvale::routes {

namespace {

constexpr int32_t UNLIMITED = std::numeric_limits<int32_t>::max();

int32_t ClampToInt(int64_t value) {
  // Brings a 64-bit sum into the 32-bit range before it is narrowed: 2,147,483,000 plus 1,000 ends
  // at 2,147,483,647 instead of wrapping to a negative count.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), UNLIMITED));
}

// Adds without the capacity limit the slot's own Add keeps.
void AddUncapped(economy::Resource& resource, int64_t count) {
  resource.SetCount(ClampToInt(resource.Count() + count));
}

bool IsCentralStorage(const economy::Build* build) {
  return dynamic_cast<const economy::StorageBuild*>(build) != nullptr;
}

void RecomputeProducts(economy::Build* build) {
  if (auto* production = dynamic_cast<economy::ProductionBuild*>(build)) {
    production->CalcCountOutResources();
  }
}

// What the pass asks of a building's kind, found once per building: with thousands of vehicles on a few dozen
// buildings, a failing dynamic_cast per question was a quarter of the pass.
struct BuildKind {
  bool centralStorage = false;
  bool workingUniversalStorage = false;
  economy::ProductionBuild* production = nullptr;
  economy::LevelBuild* levelled = nullptr;
  // A point of interest that has not reached its highest level.
  bool openPoi = false;
};

class BuildKinds {
 public:
  // The first question about a building fills its entry, later ones read it without a cast. A null
  // building gets an entry of defaults and so counts as an ordinary target. The returned reference
  // stays valid while more buildings are added, because an unordered_map does not move its
  // elements when it grows.
  const BuildKind& Of(economy::Build* build) {
    auto [entry, added] = _kinds.try_emplace(build);
    if (added && build != nullptr) {
      BuildKind& kind = entry->second;
      kind.centralStorage = IsCentralStorage(build);
      const auto* universal = dynamic_cast<const economy::UniversalStorageBuild*>(build);
      kind.workingUniversalStorage = universal != nullptr && universal->Level() > universal->BaseBuildLevel();
      kind.production = dynamic_cast<economy::ProductionBuild*>(build);
      kind.levelled = dynamic_cast<economy::LevelBuild*>(build);
      const auto* poi = dynamic_cast<const economy::PoiBuild*>(build);
      kind.openPoi = poi != nullptr && !poi->IsMaxLevel();
    }
    return entry->second;
  }

 private:
  std::unordered_map<const economy::Build*, BuildKind> _kinds;
};

// Whole trips there and back in `elapsed` seconds, in single precision as the estimate has always been made. A leg
// time of 0 has no trip count and makes none.
int64_t Trips(float routeSpeed, int64_t elapsed, float roadTime, float gameSpeed) {
  if (!(roadTime > 0.0F)) {
    return 0;
  }
  // A trip is out and back, hence twice the leg time: 3600 seconds with 30-second legs, route
  // speed 1.5 and game speed 1 give 60 * 1.5 = 90 trips.
  const float trips = routeSpeed * (static_cast<float>(elapsed) / (2.0F * roadTime) * gameSpeed);
  if (!(trips > 0.0F)) {
    return 0;
  }
  // The test comes before the conversion, as a float beyond the integer range has no defined
  // integer value. The ceiling also keeps capacity times trips within 64 bits later.
  return trips >= static_cast<float>(UNLIMITED) ? UNLIMITED : static_cast<int64_t>(trips);
}

}  // namespace

// The stages depend on each other: sort the vehicles, count who shares each input, move one
// estimated load per vehicle, trim the notes to what fitted, refund the overflow, end finished
// routes, clamp the counts. Trimming and refunding both read the overflow that ordinary targets
// hold above their capacity, so they have to come before the clamp.
void RouteController::CalcPauseRoutes() {
  bool caughtUp = false;
  try {
    // With 0 there is no earlier moment to count from, so the catch-up is skipped and only the new
    // date is written.
    const int32_t t1 = _platform.store.GetInt(SAVE_LAST_DATE, 0);
    if (t1 != 0) {
      const int64_t now = common::Epoch::Current();
      // Taken without its sign, so a clock that now reads earlier than the saved date still gives
      // a positive span.
      const int64_t elapsed = std::llabs(now - t1);
      log::Info("Last pause {}", elapsed);
      _lastCatchUp = {elapsed, t1, common::Epoch::Current(), {}};
      caughtUp = true;

      // Resource by resource in catalogue order; for one resource ordinary targets first, then a working universal
      // storage, then the central storage.
      BuildKinds kinds;
      std::unordered_map<std::string_view, int64_t> catalogueIndex;
      const auto& all = _world.resources.AllResources();
      for (std::size_t i = 0; i < all.size(); ++i) {
        catalogueIndex.emplace(all[i]->Name(), static_cast<int64_t>(i));
      }
      auto key = [&catalogueIndex, &kinds](const Harvest& harvest) -> int64_t {
        if (harvest.Resource() == nullptr) {
          return 0;
        }
        auto found = catalogueIndex.find(harvest.Resource()->Name());
        // Steps of ten leave room for the target's rank: a resource at index 3 gives 30 for an
        // ordinary target, 31 for a working universal storage and 32 for the central one. Names
        // missing from the catalogue start from -10 and come first.
        int64_t value = 10 * (found == catalogueIndex.end() ? -1 : found->second);
        const BuildKind& target = kinds.Of(harvest.ToBuild());
        if (target.workingUniversalStorage) {
          value += 1;
        }
        if (target.centralStorage) {
          value += 2;
        }
        return value;
      };
      std::vector<std::pair<int64_t, std::unique_ptr<Harvest>>> keyed;
      keyed.reserve(_harvests.size());
      for (auto& harvest : _harvests) {
        const int64_t k = key(*harvest);
        keyed.emplace_back(k, std::move(harvest));
      }
      // Stable, so vehicles with equal keys keep their order, which decides who loads first at a
      // shared source.
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t i = 0; i < keyed.size(); ++i) {
        _harvests[i] = std::move(keyed[i].second);
      }

      CalcCountUsesResources();

      const float gameSpeed = _world.game.GameSpeed();
      // Routes to end are only collected in the loop, because the refund pass still needs their
      // buildings.
      std::vector<Harvest*> completed;
      // Beside each delivery noted: the input it went into where it may overflow, and the vehicle's load.
      struct Delivered {
        economy::Resource* input = nullptr;
        int32_t capacity = 1;
      };
      std::vector<Delivered> delivered;
      for (const auto& owned : _harvests) {
        Harvest& harvest = *owned;
        if (!harvest.IsOnRoute()) {
          continue;
        }
        economy::Build& source = *harvest.FromBuild();
        economy::Build& target = *harvest.ToBuild();
        const economy::Resource& resource = *harvest.Resource();
        const int64_t trips = Trips(GetRouteSpeed(harvest), elapsed, harvest.RoadTime(), gameSpeed);
        economy::Resource* out = source.FindOutResource(resource);
        if (out == nullptr) {
          continue;
        }
        // The busiest ingredient input decides into how many parts the product is split, and each
        // vehicle then takes itself off the count. With 30 units and three vehicles the first may
        // take 30 / 3 = 10, the second 20 / 2 = 10 and the last the remaining 10. Starting at 1
        // keeps the division defined for a product without ingredients.
        int32_t shares = 1;
        for (const economy::Resource* ingredient : out->IngredientResources()) {
          if (economy::Resource* in = economy::Build::FindResource(source.InResources(), ingredient->Name())) {
            shares = std::max(shares, in->CountUses());
            in->SetCountUses(in->CountUses() - 1);
          }
        }
        const int32_t available = source.GetCountOutResource(resource);
        const int32_t limit = out->InfinityDate() > t1 ? UNLIMITED : available / shares;
        const auto amount = static_cast<int32_t>(std::min<int64_t>(int64_t{harvest.Capacity()} * trips, limit));
        const int64_t stockBefore = IngredientStock(source);
        const int32_t taken = source.RemoveResource(resource, amount);
        // Appends to both lists together, so an index means the same delivery in each until the
        // empty ones are erased. The load is at least 1 because it is a divisor later.
        const auto note = [&](int32_t units, economy::Resource* overflowing) {
          if (units > 0) {
            _lastCatchUp.deliveries.push_back({resource.Name(), source.Name(), target.Name(), resource.Title(),
                                               source.Title(), target.Title(), units, 0});
            delivered.push_back({overflowing, std::max(harvest.Capacity(), 1)});
          }
        };
        const auto consumed = static_cast<int32_t>(stockBefore - IngredientStock(source));
        const auto record = [&](int32_t added) {
          _stats.RecordAway(resource.Name(), source.Name(), target.Name(), taken, consumed, added, t1, now);
        };

        economy::Resource* in = target.FindInResource(resource);
        if (in == nullptr) {
          record(0);
          continue;
        }
        const BuildKind& targetKind = kinds.Of(&target);
        // What finds no room here goes back to the source at once, so these notes need no trimming
        // and carry a null input.
        if (targetKind.centralStorage) {
          if (in->Count() < in->Capacity()) {
            const int32_t added = target.AddResource(resource, taken);
            note(added, nullptr);
            record(added);
            ReturnExtraResources(harvest, *in, taken - added);
          } else {
            record(0);
            ReturnExtraResources(harvest, *in, taken);
          }
          continue;
        }
        note(taken, in);
        record(taken);
        if (targetKind.workingUniversalStorage) {
          // Input and stock of a working universal storage stand for the same goods, so both grow
          // by the same amount.
          AddUncapped(*in, taken);
          if (economy::Resource* stock = target.FindOutResource(resource)) {
            AddUncapped(*stock, taken);
          }
          continue;
        }
        AddUncapped(*in, taken);
        if (targetKind.production != nullptr) {
          // Recalculated at once, so a vehicle later in the order that loads here finds the
          // products of this delivery.
          targetKind.production->CalcCountOutResources();
        }
        if (target.CanLevelUp() && in->Count() >= in->Capacity()) {
          if (targetKind.levelled != nullptr) {
            targetKind.levelled->CheckLevelUp();
          }
          completed.push_back(&harvest);
        }
        if (kinds.Of(&source).openPoi && out->Count() <= 0) {
          completed.push_back(&harvest);
        }
      }

      // What did not fit is cut below: the loads that count as delivered are those that found room, the last ones
      // into a building being those that found it full.
      std::unordered_map<const economy::Resource*, int32_t> overflow;
      for (std::size_t i = delivered.size(); i-- > 0;) {
        if (delivered[i].input == nullptr) {
          continue;
        }
        const economy::Resource& in = *delivered[i].input;
        // The first visit to an input stores its whole overflow, later visits use up what is left
        // of it. If 50, 40 and 40 units went into an empty input with room for 100, the overflow
        // is 30 and the last delivery shrinks to 10 units.
        auto [left, added] = overflow.try_emplace(&in, std::max(in.Count() - in.Capacity(), 0));
        CatchUpDelivery& delivery = _lastCatchUp.deliveries[i];
        const int32_t cut = std::min(left->second, delivery.units);
        delivery.units -= cut;
        left->second -= cut;
      }
      for (std::size_t i = 0; i < delivered.size(); ++i) {
        CatchUpDelivery& delivery = _lastCatchUp.deliveries[i];
        // Rounds up, since a part load takes a trip as well: 10 units at a load of 20 make (10 +
        // 19) / 20 = 1, while a delivery cut to 0 units gets 0 loads.
        delivery.loads = (delivery.units + delivered[i].capacity - 1) / delivered[i].capacity;
      }
      std::erase_if(_lastCatchUp.deliveries, [](const CatchUpDelivery& delivery) { return delivery.units <= 0; });

      // Every route into an ordinary building refunds the overflow of every input of its target; the clamp below
      // then brings the counts back to the capacities.
      std::reverse(_harvests.begin(), _harvests.end());
      // The reversed order matters where a product stands after its ingredients in the catalogue:
      // its refund reaches the source's inputs before the routes that filled them are looked at,
      // and so counts in their overflow. The list keeps this order after the pass.
      for (const auto& owned : _harvests) {
        Harvest& harvest = *owned;
        if (!harvest.IsOnRoute() || kinds.Of(harvest.ToBuild()).centralStorage) {
          continue;
        }
        for (const auto& res : harvest.ToBuild()->InResources()) {
          if (res) {
            ReturnExtraResources(harvest, *res, std::max(res->Count() - res->Capacity(), 0));
          }
        }
      }

      for (Harvest* harvest : completed) {
        // The speed entry goes first, while the vehicle still has the route it is looked up by.
        DeleteRouteSpeed(*harvest);
        if (FindMoveController(*harvest) != nullptr) {
          DeleteRoute(*harvest);
        } else {
          harvest->DeleteRoute();
        }
      }
    }
    _platform.store.SetInt(SAVE_LAST_DATE, common::Epoch::Current());
    _platform.store.Flush();
  } catch (const std::exception& error) {
    log::Error("CalcPauseRoutes: {}", error.what());
  }

  // The clamp runs whatever happened above, and its own failure must not end the load either.
  try {
    for (const auto& build : _world.buildController.Builds()) {
      if (IsCentralStorage(build.get())) {
        continue;
      }
      const bool universal = dynamic_cast<economy::UniversalStorageBuild*>(build.get()) != nullptr;
      for (const auto& in : build->InResources()) {
        if (!in) {
          continue;
        }
        if (in->Count() > in->Capacity()) {
          in->SetCount(in->Capacity());
        }
        if (universal) {
          economy::Resource* stock = build->FindOutResource(*in);
          if (stock != nullptr && stock->Count() != in->Count()) {
            stock->SetCount(in->Count());
          }
        }
      }
      // Has to follow the cut of the inputs, or the products would still count on goods that are
      // gone.
      RecomputeProducts(build.get());
    }
  } catch (const std::exception& error) {
    log::Error("CalcPauseRoutes: clamping the inputs failed: {}", error.what());
  }
  // Sent after the clamp, so listeners read the counts as they stay.
  if (caughtUp) {
    OnCaughtUp.Emit(_lastCatchUp);
  }
}

// Counts for each ingredient input how many vehicles on a route carry a product made from it. The
// catch-up divides a source's products by these counts.
void RouteController::CalcCountUsesResources() {
  auto forEachIngredientInput = [](const Harvest& harvest, auto&& apply) {
    if (!harvest.IsOnRoute()) {
      return;
    }
    const economy::Build& source = *harvest.FromBuild();
    const economy::Resource* out = source.FindOutResource(*harvest.Resource());
    if (out == nullptr) {
      return;
    }
    for (const economy::Resource* ingredient : out->IngredientResources()) {
      if (economy::Resource* in = economy::Build::FindResource(source.InResources(), ingredient->Name())) {
        apply(*in);
      }
    }
  };
  // Zeroing is a pass of its own: mixed with the counting, a second vehicle on the same input
  // would wipe out the first one's count.
  for (const auto& harvest : _harvests) {
    forEachIngredientInput(*harvest, [](economy::Resource& in) { in.SetCountUses(0); });
  }
  for (const auto& harvest : _harvests) {
    forEachIngredientInput(*harvest, [](economy::Resource& in) { in.SetCountUses(in.CountUses() + 1); });
  }
}

// `res` is the slot at the target, but the goods go back to the vehicle's source: as the same
// resource if that is a universal storage, otherwise as the ingredients of its recipe.
void RouteController::ReturnExtraResources(const Harvest& harvest, economy::Resource& res, int32_t extra) {
  economy::Build* source = harvest.FromBuild();
  // Nothing to give back, whatever the source; most refunds of the overflow pass are of nothing.
  if (source == nullptr || extra <= 0) {
    return;
  }
  if (dynamic_cast<economy::UniversalStorageBuild*>(source) != nullptr) {
    source->AddResource(res, extra);
    return;
  }
  if (!res.HasRecipe()) {
    return;
  }
  if (auto recipe = res.Recipe()) {
    for (const economy::ResourceCount& line : *recipe) {
      if (line.resource == nullptr) {
        continue;
      }
      if (economy::Resource* in = economy::Build::FindResource(source->InResources(), line.resource->Name())) {
        // With 5 extra units, a recipe line of 2 puts 10 units back, even above the input's
        // capacity.
        AddUncapped(*in, int64_t{extra} * line.count);
      }
    }
  }
  RecomputeProducts(source);
}

void RouteController::ResumeRoutes() {
  for (const auto& owned : _harvests) {
    Harvest& harvest = *owned;
    if (harvest.IsOnRoute()) {
      StartRoute(harvest, *harvest.FromBuild(), *harvest.ToBuild(), *harvest.Resource(), false);
    }
  }
  _collaborators.screens.ShowRoutes();
  _collaborators.screens.SelectDefaultResources();
}

}  // namespace quorvale::routes
