#include "economy/garage_build.h"

#include "base/log.h"
#include "base/random.h"
#include "economy/resource_manager.h"
#include "economy/saved_build.h"

namespace quorvale::economy {

void GarageBuild::SetHarvestQuest(const HarvestChoice& harvest, int32_t tier, Random& random) {
  if (tier < 1) {
    log::Warn("{}: a vehicle choice of tier {} names no vehicle; ignored", Name(), tier);
    return;
  }
  SetNeedLevelUp(false);
  _harvestTier = tier;
  _harvestType = harvest.type;
  SetInResources(GetGarageLevelResources(harvest, random));
  OnResourceCountChanged.Emit();
}

ResourceList GarageBuild::GetGarageLevelResources(const HarvestChoice& harvest, Random& random) const {
  ResourceList out;
  for (const ResourceCount& price : harvest.price) {
    if (!price.resource) {
      log::Warn("{}: a vehicle price names no resource, skipped", Name());
      continue;
    }
    auto input = price.resource->Copy();
    input->SetInResource(true);
    input->SetCapacity(price.count);
    out.push_back(std::move(input));
  }
  if (out.empty()) {
    out = Catalogue().GetGarageResources(random);
  }
  return out;
}

void GarageBuild::LevelUp() {
  MarkChanged();
  if (AwaitsHarvestChoice()) {
    // Handing over now would give a vehicle of no tier that nobody picked: ask for the choice again instead.
    log::Info("{}: no vehicle chosen yet; the garage waits for the choice", Name());
    OnLevelUp.Emit(Level());
  } else if (_isHarvestQuest) {
    _isHarvestQuest = false;
    ColonyBuild::LevelUp();
    HarvestAdded.Emit(_harvestType, _harvestTier);
  } else if (Level() <= 0) {
    ColonyBuild::LevelUp();
  } else {
    // The level stays: the controller answers OnLevelUp with the vehicle choice. The previous level's choice is
    // forgotten, so this level's vehicle is the one picked now.
    _isHarvestQuest = true;
    _harvestType = ResourceType::LIQUID;
    _harvestTier = NO_TIER;
    OnLevelUp.Emit(Level());
  }
}

void GarageBuild::CopyValues(const SavedBuild& saved) {
  _isHarvestQuest = saved.isHarvestQuest;
  _harvestType = static_cast<ResourceType>(saved.harvestType);
  _harvestTier = saved.harvestTier;
  // The levelled steps, then one merge: the colony load would run the merge twice.
  LevelBuild::CopyValues(saved);  // NOLINT(bugprone-parent-virtual-call): the colony step would merge a second time
  MergeResources();
}

void GarageBuild::MergeResources() {
  if (!_isHarvestQuest) {
    ColonyBuild::MergeResources();
  }
}

std::unique_ptr<Build> GarageBuild::Clone() const {
  std::unique_ptr<GarageBuild> clone(new GarageBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
