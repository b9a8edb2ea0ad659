/*
 * Keeps the level, tier, status and route of a harvest and answers questions about its speed,
 * capacity, look and price. A route is a pair of buildings and a resource, held as plain pointers
 * that this class does not own. Figures come from the level table and the tier list, with fixed
 * defaults or empty results when no entry matches.
 */
#include "routes/harvest.h"

#include <algorithm>

#include "economy/build.h"
#include "economy/resource.h"

namespace quorvale::routes {

namespace {

// A static list lets Tiers() return a reference even when no tiers are set.
const std::vector<HarvestTier>& NoTiers() {
  static const std::vector<HarvestTier> empty;
  return empty;
}

bool SameName(const economy::Build* a, const economy::Build* b) {
  return a != nullptr && b != nullptr && a->Name() == b->Name();
}

}  // namespace

// A level past the tier's end carries over once: LEVELS_PER_TIER + 1 becomes level 1 of the next
// tier.
void Harvest::SetLevel(int32_t level) {
  _revision.Touch();
  _level = level;
  if (_level > LEVELS_PER_TIER) {
    _level -= LEVELS_PER_TIER;
    ++_tier;
  }
}

void Harvest::SetResource(const economy::Resource* resource) {
  _revision.Touch();
  _resource = resource;
  OnRouteChange.Emit();
}

const std::vector<HarvestTier>& Harvest::Tiers() const {
  return _tiers ? *_tiers : NoTiers();
}

// Tiers count from 1, so tier 1 is index 0; a tier outside the list gives null.
const HarvestTier* Harvest::CurrentTier() const {
  const auto& tiers = Tiers();
  if (_tier < 1 || static_cast<std::size_t>(_tier) > tiers.size()) {
    return nullptr;
  }
  return &tiers[static_cast<std::size_t>(_tier - 1)];
}

void Harvest::SetStatus(HarvestStatus status) {
  if (status == _status) {
    return;
  }
  _status = status;
  OnStatusChanged.Emit(status);
}

float Harvest::Speed() const {
  const HarvestLevel* level = CurrentLevel();
  return level ? level->Speed : DEFAULT_SPEED;
}

float Harvest::RotateTime() const {
  const HarvestLevel* level = CurrentLevel();
  return level ? level->RotateTime : DEFAULT_ROTATE_TIME;
}

float Harvest::LoadingSpeed() const {
  const HarvestLevel* level = CurrentLevel();
  return level ? level->LoadingSpeed : DEFAULT_LOADING_SPEED;
}

int32_t Harvest::Capacity() const {
  const HarvestLevel* level = CurrentLevel();
  return level ? level->Capacity : DEFAULT_CAPACITY;
}

std::string Harvest::Sprite() const {
  const HarvestTier* tier = CurrentTier();
  return tier ? tier->Sprite : std::string();
}

const std::array<std::string, 6>* Harvest::Sprites() const {
  const HarvestTier* tier = CurrentTier();
  return tier ? &tier->Sprites : nullptr;
}

// Unequal lists are cut to the shorter: three resources with two counts give two entries.
std::vector<economy::ResourceCount> Harvest::Price() const {
  std::vector<economy::ResourceCount> price;
  const HarvestTier* tier = CurrentTier();
  if (tier == nullptr) {
    return price;
  }
  const std::size_t count = std::min(tier->PriceResources.size(), tier->PriceCounts.size());
  for (std::size_t i = 0; i < count; ++i) {
    price.push_back({tier->PriceResources[i], tier->PriceCounts[i]});
  }
  return price;
}

// The table numbers levels across tiers: tier 1 level 1 has key 1, and tier 2 level 1 has key
// LEVELS_PER_TIER + 1.
const HarvestLevel* Harvest::GetHarvestLevel(int32_t tier, int32_t level) const {
  if (_harvestLevels == nullptr) {
    return nullptr;
  }
  auto found = _harvestLevels->find(level + LEVELS_PER_TIER * (tier - 1));
  return found == _harvestLevels->end() ? nullptr : &found->second;
}

// IsOnRoute() must come first, as _resource is then used without a null check of its own.
bool Harvest::SameRoute(const Harvest& other) const {
  return IsOnRoute() && SameName(_fromBuild, other._fromBuild) && SameName(_toBuild, other._toBuild) &&
         other._resource != nullptr && _resource->Name() == other._resource->Name();
}

void Harvest::DeleteRoute() {
  _revision.Touch();
  _fromBuild = nullptr;
  _toBuild = nullptr;
  _resource = nullptr;
  OnRouteChange.Emit();
}

// The level table comes from the caller, not from this object. The status is not copied, so the
// clone starts with the default one.
std::unique_ptr<Harvest> Harvest::Clone(const HarvestLevelTable* levelTable) const {
  auto copy = std::make_unique<Harvest>();
  copy->_name = _name;
  copy->_title = _title;
  copy->_description = _description;
  copy->_type = _type;
  copy->_level = _level;
  copy->_tier = _tier;
  copy->_colonists = _colonists;
  copy->_fromBuild = _fromBuild;
  copy->_toBuild = _toBuild;
  copy->_resource = _resource;
  copy->_roadTime = _roadTime;
  copy->_tiers = _tiers;
  copy->_harvestLevels = levelTable;
  return copy;
}

}  // namespace quorvale::routes
