#pragma once

#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build.h"

namespace quorvale::economy {

class StorageLevelBuild;

// The central storage: the player's road materials and the four storage components. Its stock grows with the level
// of the "StorageLevel" building.
class StorageBuild : public Build {
 public:
  StorageBuild() = default;
  std::string_view KindName() const override { return "StorageBuild"; }

  StorageLevelBuild* StorageLevel() const { return _storageLevel; }
  // Follows every level assignment of `storageLevel` from now on and completes the stock at once. The level building
  // must outlive this connection or be replaced first.
  void SetStorageLevel(StorageLevelBuild* storageLevel);
  // Completes the stock for the storage level's current level.
  void SetResources();
  // The stock entry of that name, or null.
  Resource* GetResource(std::string_view name) const { return FindResource(InResources(), name); }
  // "SimpleComponent", "UniqueComponent", "ComplexComponent" and "SuperComponent" entries in stock order.
  std::vector<Resource*> GetComponentResources(bool onlyVisible) const;
  // Every other entry, in stock order: what roads are paid with.
  std::vector<Resource*> GetRoadResources() const;

  const std::string& GetSprite() const override;
  std::unique_ptr<Build> Clone() const override;

 protected:
  // The level building is wiring of the map building: a copy starts without one.
  StorageBuild(const StorageBuild& other) : Build(other) {}

 private:
  StorageLevelBuild* _storageLevel = nullptr;
  Connection _storageLevelConnection;
};

}  // namespace quorvale::economy
