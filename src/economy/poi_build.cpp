/*
 * Moves an expedition site through its levels by a stored status. One level takes three LevelUp
 * calls: the first starts it, the second swaps the requirements for the reward, and the third
 * hands over to ColonyBuild::LevelUp. RemoveResource can trigger the third call itself, because it
 * checks after a withdrawal whether the outputs are used up. Loading does not replay these steps;
 * CopyValues puts outputs and status in place directly.
 */
#include "economy/poi_build.h"

#include "economy/resource_manager.h"
#include "economy/saved_build.h"

namespace quorvale::economy {

ResourceList PoiBuild::GetRewardResources(int32_t level) const {
  ResourceList out;
  auto it = rewards.find(level);
  if (it == rewards.end()) {
    return out;
  }
  for (const ResourceCount& reward : it->second) {
    if (!reward.resource) {
      continue;
    }
    auto record = Catalogue().GetByName(reward.resource->Name(), 0, true, true);
    record->SetInResource(false);
    record->SetCount(reward.count);
    record->SetInfinity(false);
    out.push_back(std::move(record));
  }
  return out;
}

ResourceList PoiBuild::GetEndResources() const {
  ResourceList out;
  for (const PoiEndResource& end : endResources) {
    if (!end.resource) {
      continue;
    }
    auto record = Catalogue().GetByName(end.resource->Name(), 0, true, false);
    record->SetInfinity(end.infinity);
    out.push_back(std::move(record));
  }
  return out;
}

// One output above zero is enough to wait; null slots and an empty list count as carried away. The
// max-level test keeps end resources that reach zero from starting another level.
void PoiBuild::CheckRewards() {
  if (GetStatus() != Status::Reward || IsMaxLevel()) {
    return;
  }
  for (const auto& output : OutResources()) {
    if (output && output->Count() > 0) {
      return;
    }
  }
  LevelUp();
}

// Saved outputs win over authored amounts, and outputs the reward no longer names are dropped.
// With a reward of 5 wood and 3 stone and a saved output of 2 wood, the result is 2 wood and 3
// stone. A saved record with count 0 also wins, so it is not granted again.
void PoiBuild::MergeRewardResources() {
  ResourceList reward = GetRewardResources(Level());
  ResourceList merged;
  for (auto& output : MutableOutResources()) {
    if (output && FindResource(reward, output->Name())) {
      merged.push_back(std::move(output));
    }
  }
  for (auto& entry : reward) {
    if (!FindResource(merged, entry->Name())) {
      merged.push_back(std::move(entry));
    }
  }
  SetOutResources(std::move(merged));
}

void PoiBuild::LevelUp() {
  switch (GetStatus()) {
    case Status::BeforeStart:
      SetStatus(Status::Started);
      break;
    case Status::Started:
      SetNeedLevelUp(false);
      SetInResources({});
      // Looked up before the level changes: the reward for the work at level 2 is the entry under
      // key 2.
      SetOutResources(GetRewardResources(Level()));
      SetStatus(Status::Reward);
      break;
    case Status::Reward:
      ColonyBuild::LevelUp();
      if (IsMaxLevel()) {
        SetOutResources(GetEndResources());
      } else {
        SetStatus(Status::BeforeStart);
      }
      break;
  }
  OnStatusChanged.Emit();
}

void PoiBuild::CopyValues(const SavedBuild& saved) {
  ColonyBuild::CopyValues(saved);
  if (saved.outResources) {
    ResourceList outputs = Catalogue().GetSavedResources(*saved.outResources, false);
    if (!outputs.empty()) {
      bool belowMax = !IsMaxLevel();
      if (belowMax) {
        for (auto& output : outputs) {
          if (output) {
            output->SetInfinity(false);
          }
        }
      }
      SetOutResources(std::move(outputs));
      if (belowMax) {
        MergeRewardResources();
      }
    }
  }
  // Past BeforeStart, an empty saved input list means nothing is left to deliver, so inputs still
  // present after the base copy are cleared.
  if (saved.inResources.empty() && saved.poiStatus != static_cast<int32_t>(Status::BeforeStart)) {
    SetInResources({});
  }
  SetPoiStatus(saved.poiStatus);
  OnStatusChanged.Emit();
}

int32_t PoiBuild::RemoveResource(const Resource& resource, int32_t count) {
  // The amount is kept first because CheckRewards may level up and replace the output records.
  int32_t taken = Build::RemoveResource(resource, count);
  CheckRewards();
  return taken;
}

const std::string& PoiBuild::GetBuildDescriptionTemplate() const {
  return IsMaxLevel() ? buildDescriptionEndTemplate : ColonyBuild::GetBuildDescriptionTemplate();
}

const std::string& PoiBuild::GetIcon() const {
  auto it = _iconSprites.find(Level());
  return it == _iconSprites.end() ? ColonyBuild::GetIcon() : it->second;
}

std::unique_ptr<Build> PoiBuild::Clone() const {
  std::unique_ptr<PoiBuild> clone(new PoiBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
