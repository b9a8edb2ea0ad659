#include "economy/universal_storage_build.h"

#include "economy/saved_build.h"

namespace quorvale::economy {

bool UniversalStorageBuild::HasEmptySlot() const {
  return false;
}
void UniversalStorageBuild::OnSelectResource(const Resource&) {}
void UniversalStorageBuild::OnDeselectResource(const Resource&) {}
void UniversalStorageBuild::OnStartRoute(const Resource&, const Build&, const Build&) {}
bool UniversalStorageBuild::AddResourceToStorage(const Resource&) {
  return false;
}
void UniversalStorageBuild::RemoveResourceFromStorage(const Resource&) {}
bool UniversalStorageBuild::AddSlot() {
  return false;
}
void UniversalStorageBuild::IncStorageCapacity(int32_t) {}
int32_t UniversalStorageBuild::GetSlotPrice() const {
  return 0;
}
int32_t UniversalStorageBuild::GetExtensionPrice(int32_t) const {
  return 0;
}
void UniversalStorageBuild::InitStorageResources() {}
void UniversalStorageBuild::MergeResources() {}
int32_t UniversalStorageBuild::AddResource(const Resource& resource, int32_t count) {
  return LevelBuild::AddResource(resource, count);
}
int32_t UniversalStorageBuild::RemoveResource(const Resource& resource, int32_t count) {
  return LevelBuild::RemoveResource(resource, count);
}
void UniversalStorageBuild::CopyValues(const SavedBuild& saved) {
  LevelBuild::CopyValues(saved);
}
void UniversalStorageBuild::LevelUp() {
  LevelBuild::LevelUp();
}
std::unique_ptr<Build> UniversalStorageBuild::Clone() const {
  std::unique_ptr<UniversalStorageBuild> clone(new UniversalStorageBuild(*this));
  clone->ResetPlacement();
  return clone;
}
int32_t UniversalStorageBuild::SlotCapacityAt(std::size_t) const {
  return SLOT_CAPACITY_STEP;
}

}  // namespace quorvale::economy
