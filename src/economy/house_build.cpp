#include "economy/house_build.h"

#include "economy/global_resource.h"

namespace quorvale::economy {

GlobalResource* HouseBuild::GetResource() const {
  GlobalResourcesAccess* globals = Globals();
  return globals ? globals->People() : nullptr;
}

void HouseBuild::LevelUp() {
  ColonyBuild::LevelUp();
  // After the level assignment: OnLevelUp listeners still see the old people capacity.
  if (GlobalResource* people = GetResource()) {
    people->SetCapacity(people->Capacity() + _levelUpResourceIncrease);
  }
}

std::unique_ptr<Build> HouseBuild::Clone() const {
  std::unique_ptr<HouseBuild> clone(new HouseBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
