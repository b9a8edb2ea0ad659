#include "economy/storage_build.h"

#include "economy/storage_level_build.h"

namespace quorvale::economy {

void StorageBuild::SetStorageLevel(StorageLevelBuild* storageLevel) {
  _storageLevel = storageLevel;
}
void StorageBuild::SetResources() {}
std::vector<Resource*> StorageBuild::GetComponentResources(bool) const {
  return {};
}
std::vector<Resource*> StorageBuild::GetRoadResources() const {
  return {};
}
const std::string& StorageBuild::GetSprite() const {
  return Build::GetSprite();
}
std::unique_ptr<Build> StorageBuild::Clone() const {
  std::unique_ptr<StorageBuild> clone(new StorageBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
