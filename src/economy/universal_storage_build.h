#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "economy/level_build.h"

namespace quorvale::economy {

// A row of slots, each holding any one resource: slot i is an input and an output of the same name whose counts
// mirror each other, or absent in both lists.
class UniversalStorageBuild : public LevelBuild {
 public:
  static constexpr int32_t SLOT_CAPACITY_STEP = 50;

  UniversalStorageBuild() = default;
  std::string_view KindName() const override { return "UniversalStorageBuild"; }

  bool HasEmptySlot() const;
  // Provisional slot: lets the player route a resource here straight from another building.
  void OnSelectResource(const Resource& res);
  void OnDeselectResource(const Resource& res);
  void OnStartRoute(const Resource& res, const Build& fromBuild, const Build& toBuild);
  // The resource held provisionally, if any.
  const std::optional<std::string>& TempResource() const { return _tempResource; }

  // Puts the resource into the first free slot; false when it is stored already or no slot is free.
  bool AddResourceToStorage(const Resource& res);
  // Empties every slot holding it; the stock there is lost.
  void RemoveResourceFromStorage(const Resource& res);
  bool AddSlot();
  void IncStorageCapacity(int32_t slotIndex);
  // Banks price of opening the next slot, and of extending slot `slotIndex`; 0 without an authored entry.
  int32_t GetSlotPrice() const;
  int32_t GetExtensionPrice(int32_t slotIndex) const;

  void InitStorageResources();
  // Construction only: the colony reconciliation of the requirements.
  void MergeResources();

  int32_t AddResource(const Resource& resource, int32_t count) override;
  int32_t RemoveResource(const Resource& resource, int32_t count) override;
  void CopyValues(const SavedBuild& saved) override;
  void LevelUp() override;
  std::unique_ptr<Build> Clone() const override;

  int32_t maxSlots = 8;
  // The catalogue's "AnyResource" placeholder, offered while a slot is free.
  const Resource* anyResource = nullptr;
  std::map<int32_t, int32_t> slotPrice;
  // Keyed by the slot's capacity divided by 50.
  std::map<int32_t, int32_t> extensionPrice;

 protected:
  UniversalStorageBuild(const UniversalStorageBuild&) = default;

 private:
  int32_t SlotCapacityAt(std::size_t slot) const;

  std::optional<std::string> _tempResource;
};

}  // namespace quorvale::economy
