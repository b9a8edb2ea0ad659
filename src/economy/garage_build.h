#pragma once

#include <cstdint>
#include <vector>

#include "base/signal.h"
#include "economy/colony_build.h"
#include "economy/resource_count.h"
#include "economy/resource_type.h"

namespace quorvale {
class Random;
}

namespace quorvale::economy {

// What the garage needs of the vehicle the player picked: its type and the price of the chosen tier.
struct HarvestChoice {
  ResourceType type = ResourceType::LIQUID;
  std::vector<ResourceCount> price;
};

// Where the player obtains vehicles: after its level requirements the player picks a vehicle, delivers its price,
// and the next level-up hands the vehicle over.
class GarageBuild : public ColonyBuild {
 public:
  GarageBuild() = default;
  std::string_view KindName() const override { return "GarageBuild"; }

  // Vehicle tiers count from 1; a quest whose tier is below that has no vehicle chosen yet.
  static constexpr int32_t NO_TIER = 0;

  // A vehicle has been or is being chosen; the inputs are (or will be) its price.
  bool IsHarvestQuest() const { return _isHarvestQuest; }
  // The level requirements are delivered and the garage waits for the player to pick a vehicle: until then a
  // level-up only asks again and hands nothing over.
  bool AwaitsHarvestChoice() const { return _isHarvestQuest && _harvestTier < 1; }
  void SetIsHarvestQuest(bool quest) {
    MarkChanged();
    _isHarvestQuest = quest;
  }
  ResourceType HarvestType() const { return _harvestType; }
  void SetHarvestType(ResourceType type) {
    MarkChanged();
    _harvestType = type;
  }
  int32_t HarvestTier() const { return _harvestTier; }
  void SetHarvestTier(int32_t tier) {
    MarkChanged();
    _harvestTier = tier;
  }

  // The player's vehicle choice: its price replaces the delivered level requirements. A tier below 1 names no
  // vehicle and is refused (logged), leaving the garage as it was.
  void SetHarvestQuest(const HarvestChoice& harvest, int32_t tier, Random& random);
  // The price as garage inputs; without a usable price, one random kind of the garage pool.
  ResourceList GetGarageLevelResources(const HarvestChoice& harvest, Random& random) const;

  void LevelUp() override;
  void CopyValues(const SavedBuild& saved) override;
  void MergeResources() override;
  std::unique_ptr<Build> Clone() const override;

  // Raised with the type and tier when the garage hands a vehicle over.
  Signal<ResourceType, int> HarvestAdded;

 protected:
  GarageBuild(const GarageBuild&) = default;

 private:
  bool _isHarvestQuest = false;
  ResourceType _harvestType = ResourceType::LIQUID;
  int32_t _harvestTier = 0;
};

}  // namespace quorvale::economy
