/*
 * Restores a levelled building from a save, then fits the saved inputs to the present level table,
 * which needs the level restored first.
 */
#include "economy/colony_build.h"

#include "economy/saved_build.h"

namespace quorvale::economy {

void ColonyBuild::CopyValues(const SavedBuild& saved) {
  LevelBuild::CopyValues(saved);
  MergeResources();
}

std::unique_ptr<Build> ColonyBuild::Clone() const {
  std::unique_ptr<ColonyBuild> clone(new ColonyBuild(*this));
  clone->ResetPlacement();
  return clone;
}

void ColonyBuild::MergeResources() {
  MergeWithLevelResources();
}

}  // namespace quorvale::economy
