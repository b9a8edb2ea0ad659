#include "economy/garage_build.h"

#include "base/random.h"
#include "economy/saved_build.h"

namespace quorvale::economy {

void GarageBuild::SetHarvestQuest(const HarvestChoice&, int32_t, Random&) {}
ResourceList GarageBuild::GetGarageLevelResources(const HarvestChoice&, Random&) const {
  return {};
}
void GarageBuild::LevelUp() {
  ColonyBuild::LevelUp();
}
void GarageBuild::CopyValues(const SavedBuild& saved) {
  ColonyBuild::CopyValues(saved);
}
void GarageBuild::MergeResources() {
  ColonyBuild::MergeResources();
}
std::unique_ptr<Build> GarageBuild::Clone() const {
  std::unique_ptr<GarageBuild> clone(new GarageBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
