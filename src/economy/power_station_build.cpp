#include "economy/power_station_build.h"

#include "economy/global_resource.h"

namespace quorvale::economy {

GlobalResource* PowerStationBuild::GetResource() const {
  GlobalResourcesAccess* globals = Globals();
  return globals ? globals->Electricity() : nullptr;
}

void PowerStationBuild::LevelUp() {
  // Before the level assignment, so that OnLevelUp listeners already see the new capacity.
  if (GlobalResource* electricity = GetResource()) {
    electricity->SetCapacity(electricity->Capacity() + _levelUpResourceIncrease);
  }
  ColonyBuild::LevelUp();
}

std::unique_ptr<Build> PowerStationBuild::Clone() const {
  std::unique_ptr<PowerStationBuild> clone(new PowerStationBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
