#include "economy/poi_build.h"

#include "economy/saved_build.h"

namespace quorvale::economy {

ResourceList PoiBuild::GetRewardResources(int32_t) const {
  return {};
}
ResourceList PoiBuild::GetEndResources() const {
  return {};
}
void PoiBuild::CheckRewards() {}
void PoiBuild::MergeRewardResources() {}
void PoiBuild::LevelUp() {
  ColonyBuild::LevelUp();
}
void PoiBuild::CopyValues(const SavedBuild& saved) {
  ColonyBuild::CopyValues(saved);
}
int32_t PoiBuild::RemoveResource(const Resource& resource, int32_t count) {
  return ColonyBuild::RemoveResource(resource, count);
}
const std::string& PoiBuild::GetBuildDescriptionTemplate() const {
  return ColonyBuild::GetBuildDescriptionTemplate();
}
const std::string& PoiBuild::GetIcon() const {
  return ColonyBuild::GetIcon();
}
std::unique_ptr<Build> PoiBuild::Clone() const {
  std::unique_ptr<PoiBuild> clone(new PoiBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
