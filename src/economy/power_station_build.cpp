#include "economy/power_station_build.h"

#include "economy/global_resource.h"

namespace quorvale::economy {

GlobalResource* PowerStationBuild::GetResource() const {
  return nullptr;
}

void PowerStationBuild::LevelUp() {
  ColonyBuild::LevelUp();
}

std::unique_ptr<Build> PowerStationBuild::Clone() const {
  std::unique_ptr<PowerStationBuild> clone(new PowerStationBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
