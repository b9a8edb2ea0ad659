#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/signal.h"
#include "economy/colony_build.h"
#include "economy/resource_count.h"

namespace quorvale::economy {

// One authored end output of a point of interest, with its own unlimited supply.
struct PoiEndResource {
  const Resource* resource = nullptr;
  bool infinity = false;
};

// An expedition site: each level the player starts it, delivers its requirements and vehicles carry its reward
// away; after the last level it stays a source of its end resources.
class PoiBuild : public ColonyBuild {
 public:
  enum class Status : int32_t { BeforeStart = 0, Started = 1, Reward = 2 };

  PoiBuild() = default;
  std::string_view KindName() const override { return "PoiBuild"; }

  Status GetStatus() const { return static_cast<Status>(PoiStatus()); }
  void SetStatus(Status status) { SetPoiStatus(static_cast<int32_t>(status)); }

  ResourceList GetRewardResources(int32_t level) const;
  ResourceList GetEndResources() const;
  // Moves on once the reward has been carried away.
  void CheckRewards();
  void MergeRewardResources();

  void LevelUp() override;
  void CopyValues(const SavedBuild& saved) override;
  int32_t RemoveResource(const Resource& resource, int32_t count) override;
  const std::string& GetBuildDescriptionTemplate() const override;
  const std::string& GetIcon() const override;
  std::unique_ptr<Build> Clone() const override;

  std::map<int32_t, std::vector<ResourceCount>> rewards;
  // Localization term per level.
  std::map<int32_t, std::string> levelDescription;
  std::vector<PoiEndResource> endResources;
  std::string buildDescriptionEndTemplate;
  const std::map<int32_t, std::string>& IconSprites() const { return _iconSprites; }
  void SetIconSprites(std::map<int32_t, std::string> icons) {
    MarkChanged();
    _iconSprites = std::move(icons);
  }

  // Raised whenever the status may have changed.
  Signal<> OnStatusChanged;

 protected:
  PoiBuild(const PoiBuild&) = default;

 private:
  std::map<int32_t, std::string> _iconSprites;
};

}  // namespace quorvale::economy
