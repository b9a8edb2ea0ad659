#include "economy/research_center_build.h"

#include "economy/global_resource.h"

namespace quorvale::economy {

GlobalResource* ResearchCenterBuild::Banks() const {
  GlobalResourcesAccess* globals = Globals();
  return globals ? globals->Banks() : nullptr;
}

int32_t ResearchCenterBuild::GetLevelBanks(int32_t level) const {
  auto it = _levelBanks.find(level);
  return it == _levelBanks.end() ? 0 : it->second;
}

void ResearchCenterBuild::LevelUp() {
  // The grant belongs to the level being left, and the Banks capacity limits it.
  if (GlobalResource* banks = Banks()) {
    banks->Add(GetLevelBanks(Level()));
  }
  ColonyBuild::LevelUp();
}

std::unique_ptr<Build> ResearchCenterBuild::Clone() const {
  std::unique_ptr<ResearchCenterBuild> clone(new ResearchCenterBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
