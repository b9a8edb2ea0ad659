/*
 * Runs a storage whose slot i is a pair, one input and one output entry at the same index, and
 * keeps both lists aligned in length, name and count. Selecting a resource can fill a free slot
 * provisionally; starting a route to this building makes it permanent, while deselecting or
 * selecting again empties it. Loading and levelling up rebuild the outputs from the inputs, so the
 * inputs are the authoritative side. While IsBaseBuild holds, selection and rebuilding do nothing.
 */
#include "economy/universal_storage_build.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "economy/resource_manager.h"
#include "economy/saved_build.h"

namespace quorvale::economy {

int32_t UniversalStorageBuild::SlotCapacityAt(std::size_t slot) const {
  const auto& capacity = SlotCapacity();
  // A slot beyond the stored capacities, or a building without any, counts as one step, 50.
  return capacity && slot < capacity->size() ? (*capacity)[slot] : SLOT_CAPACITY_STEP;
}

bool UniversalStorageBuild::HasEmptySlot() const {
  for (const auto& output : OutResources()) {
    if (!output) {
      return true;
    }
  }
  return false;
}

void UniversalStorageBuild::OnSelectResource(const Resource& res) {
  if (IsBaseBuild()) {
    return;
  }
  // At most one resource is held provisionally. The old one leaves first, so its slot is free for
  // the new one.
  if (_tempResource) {
    Resource previous;
    // Setting the name alone is enough, since removal compares names only.
    previous.SetName(*_tempResource);
    RemoveResourceFromStorage(previous);
  }
  // The name is remembered only when this call filled a slot. A resource that was stored before is
  // therefore not emptied by a later deselect.
  if (!res.InResource() && AddResourceToStorage(res)) {
    _tempResource = res.Name();
  }
}

void UniversalStorageBuild::OnDeselectResource(const Resource&) {
  if (IsBaseBuild() || !_tempResource) {
    return;
  }
  Resource previous;
  previous.SetName(*_tempResource);
  RemoveResourceFromStorage(previous);
  _tempResource.reset();
}

void UniversalStorageBuild::OnStartRoute(const Resource& res, const Build&, const Build& toBuild) {
  if (IsBaseBuild() || !_tempResource) {
    return;
  }
  // Forgetting the name keeps the slot filled: a later deselect finds nothing to undo. The target
  // is matched by building name, not by address.
  if (*_tempResource == res.Name() && toBuild.Name() == Name()) {
    _tempResource.reset();
  }
}

bool UniversalStorageBuild::AddResourceToStorage(const Resource& res) {
  // One resource takes at most one slot through this path.
  if (FindInResource(res)) {
    return false;
  }
  ResourceList& inputs = MutableInResources();
  ResourceList& outputs = MutableOutResources();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i]) {
      continue;
    }
    auto input = Catalogue().GetByName(res.Name(), 0, true, true);
    input->SetCapacity(SlotCapacityAt(i));
    inputs[i] = std::move(input);
    auto output = Catalogue().GetByName(res.Name(), 0, true, false);
    if (i < outputs.size()) {
      outputs[i] = std::move(output);
    } else {
      // Pads a shorter output list with empty entries so the new output lands at index i. With 1
      // output and i = 3, it grows to 3 entries and the push makes the fourth.
      outputs.resize(i);
      outputs.push_back(std::move(output));
    }
    OnResourcesChanged.Emit();
    return true;
  }
  return false;
}

void UniversalStorageBuild::RemoveResourceFromStorage(const Resource& res) {
  ResourceList& inputs = MutableInResources();
  ResourceList& outputs = MutableOutResources();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i] && inputs[i]->Name() == res.Name()) {
      // Both halves go together; a leftover output would make HasEmptySlot see the slot as taken.
      inputs[i].reset();
      if (i < outputs.size()) {
        outputs[i].reset();
      }
      OnResourcesChanged.Emit();
    }
  }
}

bool UniversalStorageBuild::AddSlot() {
  // With maxSlots 8, a seventh slot can be followed by an eighth, and the next call is refused.
  if (CurrentSlots() >= maxSlots) {
    return false;
  }
  SetCurrentSlots(CurrentSlots() + 1);
  // The slots keep their records (and whoever listens to them); the lists grow by one free slot each.
  ResourceList inputs = std::move(MutableInResources());
  inputs.push_back(nullptr);
  SetInResources(std::move(inputs));
  ResourceList outputs = std::move(MutableOutResources());
  outputs.push_back(nullptr);
  SetOutResources(std::move(outputs));
  return true;
}

void UniversalStorageBuild::IncStorageCapacity(int32_t slotIndex) {
  auto& capacity = MutableSlotCapacity();
  if (!capacity || slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= capacity->size()) {
    return;
  }
  int32_t& slot = (*capacity)[static_cast<std::size_t>(slotIndex)];
  // A stored capacity may already sit at the top of the range; it stays there instead of wrapping.
  slot =
      static_cast<int32_t>(std::min<int64_t>(int64_t{slot} + SLOT_CAPACITY_STEP, std::numeric_limits<int32_t>::max()));
  const ResourceList& inputs = InResources();
  // A filled slot takes the new capacity at once; an empty one gets it when AddResourceToStorage
  // fills it.
  if (static_cast<std::size_t>(slotIndex) < inputs.size() && inputs[static_cast<std::size_t>(slotIndex)]) {
    inputs[static_cast<std::size_t>(slotIndex)]->SetCapacity(slot);
  }
}

int32_t UniversalStorageBuild::GetSlotPrice() const {
  // Keyed by the slots already open: with 3 open, entry 3 is the price of the fourth.
  auto it = slotPrice.find(CurrentSlots());
  return it == slotPrice.end() ? 0 : it->second;
}

int32_t UniversalStorageBuild::GetExtensionPrice(int32_t slotIndex) const {
  if (slotIndex < 0) {
    return 0;
  }
  // A capacity of 100 looks up key 2; a slot without a stored capacity looks up key 1.
  auto it = extensionPrice.find(SlotCapacityAt(static_cast<std::size_t>(slotIndex)) / SLOT_CAPACITY_STEP);
  return it == extensionPrice.end() ? 0 : it->second;
}

void UniversalStorageBuild::InitStorageResources() {
  if (IsBaseBuild()) {
    return;
  }
  // Only grows the inputs, so entries beyond the slot count are kept. A negative count is treated
  // as 0.
  if (InResources().size() < static_cast<std::size_t>(std::max(CurrentSlots(), 0))) {
    ResourceList inputs = std::move(MutableInResources());
    inputs.resize(static_cast<std::size_t>(CurrentSlots()));
    SetInResources(std::move(inputs));
  }
  ResourceList outputs;
  for (const auto& input : InResources()) {
    // Each output is made anew with its input's name and count, and an empty input gives an empty
    // output. Pointers to earlier outputs must not be kept across this call.
    outputs.push_back(input ? Catalogue().GetByName(input->Name(), input->Count(), true, false) : nullptr);
  }
  SetOutResources(std::move(outputs));
}

void UniversalStorageBuild::MergeResources() {
  if (IsBaseBuild()) {
    MergeWithLevelResources();
  }
}

int32_t UniversalStorageBuild::AddResource(const Resource& resource, int32_t count) {
  int32_t added = LevelBuild::AddResource(resource, count);
  // Mirrors the amount the base call reports, not the amount asked for: if it reports 20 of 30,
  // the output rises by 20.
  if (Resource* output = FindOutResource(resource)) {
    output->SetCount(output->Count() + added);
  }
  return added;
}

int32_t UniversalStorageBuild::RemoveResource(const Resource& resource, int32_t count) {
  int32_t taken = Build::RemoveResource(resource, count);
  // The reverse mirror: the input drops by what the base call reports as taken.
  if (Resource* input = FindInResource(resource)) {
    input->SetCount(input->Count() - taken);
  }
  return taken;
}

void UniversalStorageBuild::CopyValues(const SavedBuild& saved) {
  LevelBuild::CopyValues(saved);
  // The stored count sizes the slot lists; no more slots than AddSlot could ever open are taken from it.
  SetCurrentSlots(std::clamp(saved.currentSlots, 0, std::max(maxSlots, 0)));
  if (saved.slotCapacity) {
    SetSlotCapacity(saved.slotCapacity);
  } else {
    // Without stored capacities each possible slot starts at 50, including those not opened yet.
    SetSlotCapacity(std::vector<int32_t>(static_cast<std::size_t>(std::max(maxSlots, 0)), SLOT_CAPACITY_STEP));
  }
  // Needs the slot count set above. For a given building only one of these two calls acts, as they
  // test IsBaseBuild in opposite ways.
  InitStorageResources();
  MergeResources();
}

void UniversalStorageBuild::LevelUp() {
  LevelBuild::LevelUp();
  // Rebuilds the outputs from the inputs as the base step leaves them.
  InitStorageResources();
}

std::unique_ptr<Build> UniversalStorageBuild::Clone() const {
  std::unique_ptr<UniversalStorageBuild> clone(new UniversalStorageBuild(*this));
  clone->ResetPlacement();
  // The provisional hold stays with the original; otherwise a deselect on the copy would empty a
  // slot there.
  clone->_tempResource.reset();
  return clone;
}

}  // namespace quorvale::economy
