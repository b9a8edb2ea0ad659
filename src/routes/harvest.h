#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/revision.h"
#include "base/signal.h"
#include "economy/resource_count.h"
#include "economy/resource_type.h"

namespace quorvale::economy {
class Build;
class Resource;
}  // namespace quorvale::economy

namespace quorvale::routes {

enum class HarvestStatus : int32_t {
  NORMAL = 0,
  // Cannot unload: the target has no room.
  OVERLOAD = 1,
  // Cannot load: the source has too little.
  UNDERLOAD = 2,
};

// What a vehicle can do at one level of one tier, and what reaching that level costs.
struct HarvestLevel {
  // World units per second before the road, route and game speed factors.
  float Speed = 2.0F;
  float RotateTime = 0.3F;
  // Seconds one load or one unload takes at game speed 1.
  float LoadingSpeed = 0.0F;
  // Units carried per trip.
  int32_t Capacity = 1;
  std::vector<economy::ResourceCount> Price;
};

// Keyed by the level across tiers: level + 5 × (tier − 1).
using HarvestLevelTable = std::map<int32_t, HarvestLevel>;

// A tier of one catalogue vehicle, shared by every copy of it.
struct HarvestTier {
  std::string Name;
  // The player's level has reached ProfileLevel; recomputed at every level change.
  bool Enabled = false;
  int32_t ProfileLevel = 1;
  // Icon of the tier, and the map pictures for the six driving directions in neighbour order.
  std::string Sprite;
  std::array<std::string, 6> Sprites;
  // The catalogue's records; the catalogue outlives every vehicle.
  std::vector<const economy::Resource*> PriceResources;
  std::vector<int32_t> PriceCounts;
};

// A vehicle: an authored catalogue record, or the player's copy of one with its own tier, level and route.
class Harvest {
 public:
  static constexpr std::string_view NAME_LIQUID = "Liquid";
  static constexpr std::string_view NAME_SOLID = "Solid";
  static constexpr std::string_view NAME_LOOSE = "Loose";
  static constexpr std::string_view NAME_ALL = "All";
  static constexpr std::string_view NAME_LIQUID_AUTO = "LiquidAuto";
  static constexpr int32_t LEVELS_PER_TIER = 5;

  // The values of a (tier, level) that the table lacks.
  static constexpr float DEFAULT_SPEED = 2.0F;
  static constexpr float DEFAULT_ROTATE_TIME = 0.3F;
  static constexpr float DEFAULT_LOADING_SPEED = 0.0F;
  static constexpr int32_t DEFAULT_CAPACITY = 1;

  Harvest() = default;
  Harvest(const Harvest&) = delete;
  Harvest& operator=(const Harvest&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) {
    _revision.Touch();
    _name = std::move(name);
  }
  const std::string& Title() const { return _title; }
  void SetTitle(std::string term) {
    _revision.Touch();
    _title = std::move(term);
  }
  const std::string& Description() const { return _description; }
  void SetDescription(std::string term) {
    _revision.Touch();
    _description = std::move(term);
  }
  economy::ResourceType Type() const { return _type; }
  void SetType(economy::ResourceType type) {
    _revision.Touch();
    _type = type;
  }

  int32_t Level() const { return _level; }
  // A value of 6 or more rolls over into the next tier, by one tier at most.
  void SetLevel(int32_t level);
  int32_t Tier() const { return _tier; }
  void SetTier(int32_t tier) {
    _revision.Touch();
    _tier = tier;
  }
  int32_t Colonists() const { return _colonists; }
  void SetColonists(int32_t colonists) {
    _revision.Touch();
    _colonists = colonists;
  }

  // Route fields point at buildings of the map and at the resource catalogue; both outlive the route, which is
  // cleared before a building goes.
  economy::Build* FromBuild() const { return _fromBuild; }
  void SetFromBuild(economy::Build* build) {
    _revision.Touch();
    _fromBuild = build;
  }
  economy::Build* ToBuild() const { return _toBuild; }
  void SetToBuild(economy::Build* build) {
    _revision.Touch();
    _toBuild = build;
  }
  const economy::Resource* Resource() const { return _resource; }
  // Raises OnRouteChange.
  void SetResource(const economy::Resource* resource);

  // Seconds of one leg of the current route, there or back; written by the vehicle's movement.
  float RoadTime() const { return _roadTime; }
  void SetRoadTime(float seconds) {
    _revision.Touch();
    _roadTime = seconds;
  }

  const std::shared_ptr<std::vector<HarvestTier>>& TiersShared() const { return _tiers; }
  const std::vector<HarvestTier>& Tiers() const;
  void SetTiers(std::shared_ptr<std::vector<HarvestTier>> tiers) {
    _revision.Touch();
    _tiers = std::move(tiers);
  }
  // The current tier; null when the tier number is outside the authored tiers.
  const HarvestTier* CurrentTier() const;

  HarvestStatus Status() const { return _status; }
  // Raises OnStatusChanged only for a new value.
  void SetStatus(HarvestStatus status);

  const HarvestLevelTable* HarvestLevels() const { return _harvestLevels; }
  void SetHarvestLevels(const HarvestLevelTable* table) {
    _revision.Touch();
    _harvestLevels = table;
  }

  int32_t FullLevel() const { return _level + LEVELS_PER_TIER * (_tier - 1); }
  float Speed() const;
  float RotateTime() const;
  float LoadingSpeed() const;
  int32_t Capacity() const;
  // The current tier's icon and direction pictures; empty without a tier.
  std::string Sprite() const;
  const std::array<std::string, 6>* Sprites() const;
  // The current tier's price, one entry per index both price lists have.
  std::vector<economy::ResourceCount> Price() const;

  const HarvestLevel* GetHarvestLevel(int32_t tier, int32_t level) const;
  bool IsOnRoute() const { return _fromBuild != nullptr && _toBuild != nullptr && _resource != nullptr; }
  // Same source, target and resource names; false while this vehicle is free.
  bool SameRoute(const Harvest& other) const;
  void DeleteRoute();
  // A new vehicle with this one's authored fields and route, status NORMAL, no listeners.
  std::unique_ptr<Harvest> Clone(const HarvestLevelTable* levelTable) const;

  // The change counter of this vehicle's own stored fields (its route's buildings and resource keep their own):
  // every setter moves it, so a writer keeps the vehicle's stored text until it moves.
  uint64_t RevisionValue() const { return _revision.Value(); }

  Signal<> OnRouteChange;
  Signal<HarvestStatus> OnStatusChanged;

 private:
  const HarvestLevel* CurrentLevel() const { return GetHarvestLevel(_tier, _level); }

  std::string _name;
  std::string _title;
  std::string _description;
  economy::ResourceType _type = economy::ResourceType::LIQUID;
  int32_t _level = 1;
  int32_t _tier = 1;
  int32_t _colonists = 1;
  economy::Build* _fromBuild = nullptr;
  economy::Build* _toBuild = nullptr;
  const economy::Resource* _resource = nullptr;
  float _roadTime = 0.0F;
  std::shared_ptr<std::vector<HarvestTier>> _tiers;
  HarvestStatus _status = HarvestStatus::NORMAL;
  const HarvestLevelTable* _harvestLevels = nullptr;
  Revision _revision;
};

using HarvestList = std::vector<std::unique_ptr<Harvest>>;

}  // namespace quorvale::routes
