#include "economy/house_build.h"

#include "economy/global_resource.h"

namespace quorvale::economy {

GlobalResource* HouseBuild::GetResource() const {
  return nullptr;
}

void HouseBuild::LevelUp() {
  ColonyBuild::LevelUp();
}

std::unique_ptr<Build> HouseBuild::Clone() const {
  std::unique_ptr<HouseBuild> clone(new HouseBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
