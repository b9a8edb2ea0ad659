// Plain references of the vehicles' frame and of the offline catch-up, written the obvious way: every vehicle keeps
// its own copy of its waypoints and looks up its route speed-up, its level values and the road under it afresh each
// frame; the catch-up finds each resource's catalogue index by scanning the catalogue. They drive the same game
// objects through their public faces, so a world driven by them can be compared with one driven by the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/production_build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "hexmap/hex_helper.h"
#include "platform/tile_map.h"
#include "roads/road_controller.h"
#include "routes/move_controller.h"
#include "routes/route_controller.h"
#include "vehicle_world.h"

namespace quorvale::bench {

// Keeps one plain vehicle per move controller, in the same order, so entry i can be compared with
// controller i. The route controller and the game state are held by reference and must outlive it.
class ReferenceDrive {
 public:
  // What is due once the wait at an end of the road is over.
  enum class Stop { NONE, SOURCE, TARGET };

  struct Vehicle {
    // Not owned: it is the controller's own harvest, so a status set here is set in the game's
    // world.
    routes::Harvest* harvest = nullptr;
    std::vector<hexmap::WorldPos> path;
    // The cell of each waypoint, index for index with path.
    std::vector<hexmap::Cell> cells;
    int32_t index = 0;
    // Set while the vehicle heads for waypoint 0, clear while it heads for the last one.
    bool back = false;
    hexmap::WorldPos position;
    hexmap::WorldPos next;
    hexmap::Cell nextCell;
    hexmap::Cell previousCell;
    float roadSpeed = 1.0F;
    double waitUntil = 0.0;
    Stop pending = Stop::NONE;
    int32_t load = 0;
    // Time spent stuck since the last retry; it grows only while the status is not NORMAL.
    float elapsed = 0.0F;
    int direction = -1;
  };

  // Takes over vehicles just placed on their roads, before their first frame.
  ReferenceDrive(routes::RouteController& routes, const routes::RouteGameState& game) : _routes(routes), _game(game) {
    const platform::TileMap& map = routes.GetRoadController().Map();
    for (const auto& controller : routes.MoveControllers()) {
      Vehicle vehicle;
      vehicle.harvest = &controller->GetHarvest();
      vehicle.path = controller->Path();
      for (const hexmap::WorldPos& point : vehicle.path) {
        const platform::MapCell cell = map.WorldToCell({point.x, point.y, 0});
        vehicle.cells.push_back({cell.x, cell.y, 0});
      }
      vehicle.index = controller->PathIndex();
      vehicle.back = controller->Return();
      vehicle.position = controller->View().position;
      // The starting waypoint is read straight away, so a controller has to come with a path that
      // is not empty.
      const auto at = static_cast<std::size_t>(vehicle.index);
      vehicle.next = vehicle.path[at];
      vehicle.nextCell = vehicle.previousCell = vehicle.cells[at];
      // Kept until the first arrival, where the road's level is looked up for the first time.
      vehicle.roadSpeed = controller->RoadSpeed();
      vehicle.direction = controller->View().direction;
      _vehicles.push_back(std::move(vehicle));
    }
  }

  const std::vector<Vehicle>& Vehicles() const { return _vehicles; }

  void Frame(float deltaTime, double gameTime) {
    for (Vehicle& vehicle : _vehicles) {
      Drive(vehicle, deltaTime, gameTime);
    }
  }

 private:
  // One vehicle's frame: a running wait ends it at once, then a due stop is carried out, then a
  // stuck vehicle only retries, and only then come arrival and movement. The order matters,
  // because a failed load or unload changes the status and so holds the vehicle in the same frame.
  void Drive(Vehicle& v, float deltaTime, double gameTime) {
    if (gameTime < v.waitUntil) {
      return;
    }
    if (v.pending != Stop::NONE) {
      const Stop stop = v.pending;
      // Cleared before the stop is carried out, so it happens once; if it fails, the timed retry
      // below takes over. The vehicle turns first, towards the waypoint that was chosen on
      // arrival.
      v.pending = Stop::NONE;
      Face(v, hexmap::HexHelper::CubeDirection(v.nextCell, CellAt(v.position)));
      if (stop == Stop::SOURCE) {
        Load(v);
      } else {
        Unload(v);
      }
    }
    if (v.path.empty()) {
      return;
    }
    routes::Harvest& harvest = *v.harvest;
    if (harvest.Status() != routes::HarvestStatus::NORMAL) {
      v.elapsed += deltaTime;
      if (v.elapsed >= routes::MoveController::RETRY_SECONDS) {
        // Subtracting the period instead of setting zero carries the excess over to the next
        // retry, so uneven frames do not stretch the rhythm.
        v.elapsed -= routes::MoveController::RETRY_SECONDS;
        const auto count = static_cast<int32_t>(v.path.size());
        // The index moved on when the vehicle arrived, so a vehicle held at the source already
        // points to 1 and one held at the target to count - 2. On a path of five waypoints these
        // are 1 and 3.
        if (v.index == 1) {
          Load(v);
        }
        if (v.index == count - 2) {
          Unload(v);
        }
      }
      return;
    }
    // Height is left out of the distance. Arriving at an end starts the wait, but the next
    // waypoint is chosen and the step below is taken in this same frame; the wait holds from the
    // next frame on.
    if (std::hypot(v.position.x - v.next.x, v.position.y - v.next.y) < routes::MoveController::ARRIVE_DISTANCE) {
      const auto last = static_cast<int32_t>(v.path.size()) - 1;
      if (v.index == 0) {
        Wait(v, Stop::SOURCE, gameTime);
      }
      if (v.index == last) {
        Wait(v, Stop::TARGET, gameTime);
      }
      v.previousCell = v.nextCell;
      // The heading turns when an end becomes the next waypoint, not when it is reached. With four
      // waypoints, going forward from 2 gives 3 and sets back; on arriving at 3 the next one is 2.
      const int32_t i = v.index + (v.back ? -1 : 1);
      if (i == 0) {
        v.back = false;
      }
      if (i == last) {
        v.back = true;
      }
      // The clamp matters for a path of a single waypoint, where going forward from 0 gives 1 and
      // has to stay at 0.
      v.index = std::clamp(i, 0, std::max(last, 0));
      v.nextCell = v.cells[static_cast<std::size_t>(v.index)];
      v.next = v.path[static_cast<std::size_t>(v.index)];
      const roads::RoadController& roads = _routes.GetRoadController();
      // Both headings read the cell with the lower index, so a stretch has the same speed each
      // way: between waypoints 4 and 5 it is cell 4. Where no road is found, the previous speed
      // stays.
      if (const hexmap::Road* road = roads.RoadNeighbours().Find(v.back ? v.nextCell : v.previousCell)) {
        v.roadSpeed = roads.GetRoadLevel(road->Level).Speed;
      }
      // A vehicle that has just begun to wait keeps its facing and is turned when the wait is
      // over.
      if (gameTime > v.waitUntil) {
        Face(v, hexmap::HexHelper::CubeDirection(v.nextCell, v.previousCell));
      }
    }
    // A pause stops only the movement; stops, retries and the choice of the next waypoint have
    // already run above.
    if (_game.IsPause()) {
      return;
    }
    // Positions are compared exactly with the game's, so the order of these factors and their
    // float type are part of the result.
    const float step = harvest.Speed() * _game.GameSpeed() * _routes.GetRouteSpeed(harvest) * v.roadSpeed * deltaTime;
    const float dx = v.next.x - v.position.x;
    const float dy = v.next.y - v.position.y;
    const float dz = v.next.z - v.position.z;
    const float remaining = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A step that covers the rest ends on the waypoint and its surplus is lost: with 0.3 left and
    // a step of 0.5 the vehicle stands exactly there. Arrival is noticed in the next frame. The
    // test for zero keeps the division below from dividing by zero whatever the step.
    if (remaining <= step || remaining == 0.0F) {
      v.position = v.next;
      return;
    }
    const float share = step / remaining;
    v.position.x += dx * share;
    v.position.y += dy * share;
    v.position.z += dz * share;
  }

  void Wait(Vehicle& v, Stop stop, double gameTime) {
    // The loading speed is used as a duration and shortened by the game speed: 4 at game speed 2
    // waits 2 seconds. The end is fixed here, so a later change of game speed does not move it.
    v.waitUntil = gameTime + v.harvest->LoadingSpeed() / _game.GameSpeed();
    v.pending = stop;
  }

  hexmap::Cell CellAt(hexmap::WorldPos position) const {
    const platform::MapCell cell = _routes.GetRoadController().Map().WorldToCell({position.x, position.y, 0});
    return {cell.x, cell.y, 0};
  }

  // Scales the vector to length 1, rounds each part and looks for the direction with that vector.
  // (2, -2, 0) becomes about (0.71, -0.71, 0) and rounds to (1, -1, 0). A zero vector, or one that
  // rounds to no direction, leaves the facing as it was.
  static void Face(Vehicle& v, hexmap::Cube facing) {
    const auto x = static_cast<float>(facing.x);
    const auto y = static_cast<float>(facing.y);
    const auto z = static_cast<float>(facing.z);
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0F) {
      return;
    }
    const hexmap::Cube unit{static_cast<int>(std::nearbyint(x / length)), static_cast<int>(std::nearbyint(y / length)),
                            static_cast<int>(std::nearbyint(z / length))};
    for (int i = 0; i < hexmap::DIRECTION_COUNT; ++i) {
      if (hexmap::HexHelper::DirectionVector(static_cast<hexmap::Direction>(i)) == unit) {
        v.direction = i;
        return;
      }
    }
  }

  static void Load(Vehicle& v) {
    routes::Harvest& harvest = *v.harvest;
    economy::Build* source = harvest.FromBuild();
    const economy::Resource* resource = harvest.Resource();
    bool stocked = false;
    if (source != nullptr && harvest.ToBuild() != nullptr && resource != nullptr) {
      if (const economy::Resource* out = source->FindOutResource(*resource)) {
        const auto* poi = dynamic_cast<const economy::PoiBuild*>(source);
        // A PoiBuild below its highest level lets a vehicle go with whatever is there; other
        // sources must hold a full load or be unlimited. With a capacity of 10 and a stock of 4,
        // the first loads and the second leaves the vehicle UNDERLOAD.
        stocked = poi != nullptr && !poi->IsMaxLevel()
                      ? out->Count() > 0
                      : out->Infinity() || out->Count() >= harvest.Capacity() || out->IsInfinity();
      }
    }
    if (stocked) {
      // The load is what the source really gave up, and it replaces the earlier load.
      v.load = source->RemoveResource(*resource, harvest.Capacity());
      harvest.SetStatus(routes::HarvestStatus::NORMAL);
    } else {
      harvest.SetStatus(routes::HarvestStatus::UNDERLOAD);
    }
  }

  static void Unload(Vehicle& v) {
    routes::Harvest& harvest = *v.harvest;
    economy::Build* target = harvest.ToBuild();
    const economy::Resource* resource = harvest.Resource();
    // With an end or the resource missing, nothing is delivered and the status stays as it is.
    if (target == nullptr || harvest.FromBuild() == nullptr || resource == nullptr) {
      return;
    }
    const economy::Resource* in = target->FindInResource(*resource);
    // The benchmark's world keeps its targets from filling, so no route ever completes.
    Require(!(target->CanLevelUp() && (in == nullptr || v.load + in->Count() >= in->Capacity())),
            "a delivery would complete its route: the world must keep its targets from filling");
    // When the target takes nothing, the load stays on board for the next retry. When it takes
    // anything, the vehicle counts as empty.
    if (target->AddResource(*resource, v.load) == 0) {
      harvest.SetStatus(routes::HarvestStatus::OVERLOAD);
    } else {
      harvest.SetStatus(routes::HarvestStatus::NORMAL);
      v.load = 0;
    }
  }

  routes::RouteController& _routes;
  const routes::RouteGameState& _game;
  std::vector<Vehicle> _vehicles;
};

// The catch-up of a closed game in one pass, step by step as the rules read.
class ReferenceCatchUp {
 public:
  // Stands for no limit and is also the highest count a resource can hold, so limits and counts
  // fit the same type.
  static constexpr int32_t UNLIMITED = std::numeric_limits<int32_t>::max();

  ReferenceCatchUp(routes::RouteController& routes, const economy::ResourceManager& resources,
                   const routes::RouteGameState& game)
      : _routes(routes), _resources(resources), _game(game) {}

  // Changes the buildings in a fixed order: sort the routes, count who shares each ingredient,
  // carry the goods route by route, hand surplus back in reverse order, and last cut every stock
  // to its capacity. While goods are carried, inputs may stand above their capacity.
  void Run(int32_t lastDate, int32_t now) {
    // Widened before subtracting so that distant dates cannot overflow. The absolute value makes a
    // clock that was set back count as time away too: 100 and 40 give 60.
    const int64_t elapsed = std::llabs(int64_t{now} - lastDate);
    std::vector<std::pair<int64_t, routes::Harvest*>> order;
    for (const auto& harvest : _routes.GetHarvests()) {
      order.emplace_back(Key(*harvest), harvest.get());
    }
    // Earlier routes take from the stock first, so the order changes the result. The stable sort
    // keeps routes with equal keys in the order of the harvest list.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // All counters are cleared before any is raised. Routes can share an input, and clearing it
    // while counting would wipe out what earlier routes had added.
    for (auto& [key, harvest] : order) {
      ForEachIngredientInput(*harvest, [](economy::Resource& in) { in.SetCountUses(0); });
    }
    for (auto& [key, harvest] : order) {
      ForEachIngredientInput(*harvest, [](economy::Resource& in) { in.SetCountUses(in.CountUses() + 1); });
    }

    for (auto& [key, harvest] : order) {
      if (!harvest->IsOnRoute()) {
        continue;
      }
      economy::Build& source = *harvest->FromBuild();
      economy::Build& target = *harvest->ToBuild();
      const economy::Resource& resource = *harvest->Resource();
      int64_t trips = 0;
      // A trip goes there and back, so it takes twice the road time: 3,600 seconds with a road
      // time of 30 and both speeds at 1 give 60 trips. A road time of zero gives none.
      if (harvest->RoadTime() > 0.0F) {
        const float counted = _routes.GetRouteSpeed(*harvest) *
                              (static_cast<float>(elapsed) / (2.0F * harvest->RoadTime()) * _game.GameSpeed());
        // The float is limited before it is converted, because converting one that does not fit
        // the integer type is undefined. A negative value gives no trips.
        trips =
            counted > 0.0F ? (counted >= static_cast<float>(UNLIMITED) ? UNLIMITED : static_cast<int64_t>(counted)) : 0;
      }
      economy::Resource* out = source.FindOutResource(resource);
      if (out == nullptr) {
        continue;
      }
      int32_t shares = 1;
      // The stock is divided by the number of routes still waiting for the most shared ingredient,
      // and each route leaves that number once served. With 100 in stock and two routes, the first
      // may take 100 / 2 = 50 and the second 50 / 1 = 50. Starting from 1 keeps the divisor above
      // zero.
      for (const economy::Resource* ingredient : out->IngredientResources()) {
        if (economy::Resource* in = economy::Build::FindResource(source.InResources(), ingredient->Name())) {
          shares = std::max(shares, in->CountUses());
          in->SetCountUses(in->CountUses() - 1);
        }
      }
      const int32_t available = source.GetCountOutResource(resource);
      // A source whose unlimited period reached beyond the last date is not held to its stock;
      // only trips and capacity limit the route then.
      const int32_t limit = out->InfinityDate() > lastDate ? UNLIMITED : available / shares;
      // The product is formed in 64 bits, since capacity times trips can exceed 32. The limit
      // always fits, so the result does as well: a capacity of 10 and 60 trips ask for 600, or
      // less if the limit is lower.
      const auto amount = static_cast<int32_t>(std::min<int64_t>(int64_t{harvest->Capacity()} * trips, limit));
      const int32_t taken = source.RemoveResource(resource, amount);
      economy::Resource* in = target.FindInResource(resource);
      if (in == nullptr) {
        continue;
      }
      // Storage takes goods through AddResource, which reports how much went in; the rest goes
      // back to the source. Storage that is already full sends everything back.
      if (dynamic_cast<economy::StorageBuild*>(&target) != nullptr) {
        if (in->Count() < in->Capacity()) {
          const int32_t added = target.AddResource(resource, taken);
          Refund(*harvest, *in, taken - added);
        } else {
          Refund(*harvest, *in, taken);
        }
        continue;
      }
      if (IsWorkingUniversalStorage(&target)) {
        // Input and output of such a building stand for the same goods, so both grow by the same
        // amount.
        AddUncapped(*in, taken);
        if (economy::Resource* stock = target.FindOutResource(resource)) {
          AddUncapped(*stock, taken);
        }
        continue;
      }
      // The input may now exceed its capacity; the passes below deal with the surplus. The output
      // is recomputed at once because a later route may load from this very building.
      AddUncapped(*in, taken);
      Recompute(&target);
      Require(!(target.CanLevelUp() && in->Count() >= in->Capacity()),
              "a route would complete: the world must keep its targets from filling");
    }

    // Going backwards lets surplus travel up a chain: ingredients put back into a building can
    // overfill its input, and an earlier route that feeds this input then finds that surplus in
    // turn.
    std::reverse(order.begin(), order.end());
    for (auto& [key, harvest] : order) {
      if (!harvest->IsOnRoute() || dynamic_cast<economy::StorageBuild*>(harvest->ToBuild()) != nullptr) {
        continue;
      }
      for (const auto& res : harvest->ToBuild()->InResources()) {
        if (res) {
          // An input at 130 with a capacity of 100 hands back 30. The input itself is cut only in
          // the last pass.
          Refund(*harvest, *res, std::max(res->Count() - res->Capacity(), 0));
        }
      }
    }

    for (const auto& build : _routes.GetBuildController().Builds()) {
      if (dynamic_cast<economy::StorageBuild*>(build.get()) != nullptr) {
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
        // After the cut, the output is set to the input's count, so the two sides agree again.
        if (universal) {
          economy::Resource* stock = build->FindOutResource(*in);
          if (stock != nullptr && stock->Count() != in->Count()) {
            stock->SetCount(in->Count());
          }
        }
      }
      // Comes after the cuts, so that the output is worked out from the final inputs.
      Recompute(build.get());
    }
  }

 private:
  // The catalogue index comes first and the kind of target second: for index 3, an ordinary target
  // gives 30, a working universal storage 31 and a storage 32, so storages are served last. A
  // route without a resource gets 0, and a resource that is not in the catalogue gives -10 or
  // slightly more.
  int64_t Key(const routes::Harvest& harvest) const {
    if (harvest.Resource() == nullptr) {
      return 0;
    }
    int64_t index = -1;
    const auto& all = _resources.AllResources();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i]->Name() == harvest.Resource()->Name()) {
        index = static_cast<int64_t>(i);
        break;
      }
    }
    int64_t key = 10 * index;
    if (IsWorkingUniversalStorage(harvest.ToBuild())) {
      key += 1;
    }
    if (dynamic_cast<const economy::StorageBuild*>(harvest.ToBuild()) != nullptr) {
      key += 2;
    }
    return key;
  }

  // Calls apply on each input of the source that goes into the carried resource. Routes that are
  // not running are left out before their ends are dereferenced, and an ingredient without an
  // input in the source is passed over.
  template <typename Apply>
  static void ForEachIngredientInput(const routes::Harvest& harvest, Apply&& apply) {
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
  }

  // Only a level above the base level counts as working; until then the building is treated like
  // an ordinary target.
  static bool IsWorkingUniversalStorage(const economy::Build* build) {
    const auto* universal = dynamic_cast<const economy::UniversalStorageBuild*>(build);
    return universal != nullptr && universal->Level() > universal->BaseBuildLevel();
  }

  // Ignores the capacity but not the range of the count: the sum is formed in 64 bits and clamped,
  // so 2,147,483,000 plus 1,000 stops at 2,147,483,647.
  static void AddUncapped(economy::Resource& resource, int64_t count) {
    resource.SetCount(static_cast<int32_t>(
        std::clamp<int64_t>(resource.Count() + count, std::numeric_limits<int32_t>::min(), UNLIMITED)));
  }

  // Does nothing for buildings that are not a ProductionBuild, so callers need not ask first.
  static void Recompute(economy::Build* build) {
    if (auto* production = dynamic_cast<economy::ProductionBuild*>(build)) {
      production->CalcCountOutResources();
    }
  }

  // Gives surplus back to where the route came from. A universal storage gets the goods
  // themselves, even when the amount is 0. Other sources get the ingredients: 3 too many of
  // something that needs 2 of an ingredient put 6 back. Without a recipe nothing is returned.
  static void Refund(const routes::Harvest& harvest, economy::Resource& res, int32_t extra) {
    economy::Build* source = harvest.FromBuild();
    if (source == nullptr) {
      return;
    }
    if (dynamic_cast<economy::UniversalStorageBuild*>(source) != nullptr) {
      source->AddResource(res, extra);
      return;
    }
    if (extra <= 0 || !res.HasRecipe()) {
      return;
    }
    if (auto recipe = res.Recipe()) {
      for (const economy::ResourceCount& line : *recipe) {
        if (line.resource == nullptr) {
          continue;
        }
        if (economy::Resource* in = economy::Build::FindResource(source->InResources(), line.resource->Name())) {
          AddUncapped(*in, int64_t{extra} * line.count);
        }
      }
    }
    // The ingredients just put back change what the source can produce, so its output is worked
    // out again.
    Recompute(source);
  }

  routes::RouteController& _routes;
  const economy::ResourceManager& _resources;
  const routes::RouteGameState& _game;
};

}  // namespace quorvale::bench
