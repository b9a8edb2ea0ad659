/*
 * Copies a storage level building and resets the placement the copy took over.
 */
#include "economy/storage_level_build.h"

namespace quorvale::economy {

std::unique_ptr<Build> StorageLevelBuild::Clone() const {
  std::unique_ptr<StorageLevelBuild> clone(new StorageLevelBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
