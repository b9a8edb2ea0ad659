/*
 * Keeps one stock list and splits it by name into storage components and everything else. The
 * stock follows a separate level building: attaching one, or a level-up signalled by it, runs the
 * same refill, which has the catalogue update the list in place for the current level and then
 * signals the change. Without a level building the stock stays as it is.
 */
#include "economy/storage_build.h"

#include <array>

#include "economy/resource_manager.h"
#include "economy/storage_level_build.h"

namespace quorvale::economy {

namespace {

bool IsComponent(std::string_view name) {
  // Exact name matches; any other name counts as road material in GetRoadResources.
  constexpr std::array<std::string_view, 4> components = {
      ResourceManager::NAME_SIMPLE_COMPONENT, ResourceManager::NAME_UNIQUE_COMPONENT,
      ResourceManager::NAME_COMPLEX_COMPONENT, ResourceManager::NAME_SUPER_COMPONENT};
  for (std::string_view component : components) {
    if (component == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

void StorageBuild::SetStorageLevel(StorageLevelBuild* storageLevel) {
  // Disconnecting first keeps a replaced level building from refilling this stock on its later
  // level-ups.
  _storageLevelConnection.Disconnect();
  _storageLevel = storageLevel;
  if (_storageLevel) {
    // The signalled number is ignored because SetResources reads the level itself.
    _storageLevelConnection = _storageLevel->OnLevelUp.Connect([this](int) { SetResources(); });
  }
  // With a null level building this does nothing and emits nothing.
  SetResources();
}

void StorageBuild::SetResources() {
  if (!_storageLevel) {
    return;
  }
  Catalogue().GetStorageResources(MutableInResources(), _storageLevel->Level());
  OnResourcesChanged.Emit();
}

std::vector<Resource*> StorageBuild::GetComponentResources(bool onlyVisible) const {
  std::vector<Resource*> out;
  for (const auto& resource : InResources()) {
    if (resource && IsComponent(resource->Name()) && (!onlyVisible || resource->Visible())) {
      // The pointers are borrowed from the stock list and last only as long as its entries.
      out.push_back(resource.get());
    }
  }
  return out;
}

std::vector<Resource*> StorageBuild::GetRoadResources() const {
  std::vector<Resource*> out;
  for (const auto& resource : InResources()) {
    if (resource && !IsComponent(resource->Name())) {
      out.push_back(resource.get());
    }
  }
  return out;
}

const std::string& StorageBuild::GetSprite() const {
  if (_storageLevel && _storageLevel->IsBaseBuild()) {
    return _storageLevel->BaseSprite();
  }
  return Build::GetSprite();
}

std::unique_ptr<Build> StorageBuild::Clone() const {
  // The protected copy constructor is out of reach for std::make_unique, hence the plain new.
  std::unique_ptr<StorageBuild> clone(new StorageBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
