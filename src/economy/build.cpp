/*
 * Holds a building's behaviour: copying a template, placing the copy on the map, restoring saved
 * state and moving stock in and out. Clone gives a building without a placement; CopyValues or the
 * setters then supply the entrance and covered cells, and SetPosition must come after them because
 * it derives the road cell and trims the covered ones. Stock operations find entries by name and
 * raise a signal only when an amount really moved. Changes to the building's own fields move its
 * revision, while counts are left to the resource entries.
 */
#include "economy/build.h"

#include <algorithm>
#include <stdexcept>

#include "base/log.h"
#include "economy/resource_manager.h"
#include "economy/saved_build.h"
#include "hexmap/hex_helper.h"

namespace quorvale::economy {

// Signals and _revision are left out of the list on purpose of their defaults: the copy starts
// with no listeners and a fresh change number. A new field has to be added here, or clones
// silently get its default. The services pointer is shared, not copied.
Build::Build(const Build& other)
    : buildDescriptionTemplate(other.buildDescriptionTemplate),
      _name(other._name),
      _title(other._title),
      _sprite(other._sprite),
      _icon(other._icon),
      _spriteDescription(other._spriteDescription),
      _spriteTemplate(other._spriteTemplate),
      _description(other._description),
      _resourcesViewOffsetY(other._resourcesViewOffsetY),
      _buttonInfoOffsetY(other._buttonInfoOffsetY),
      _entranceDirection(other._entranceDirection),
      _inResources(CopyList(other._inResources)),
      _outResources(CopyList(other._outResources)),
      _sortingIndex(other._sortingIndex),
      _colonyLevel(other._colonyLevel),
      _entrancePosition(other._entrancePosition),
      _roadPosition(other._roadPosition),
      _position(other._position),
      _positionWorld(other._positionWorld),
      _positions(other._positions),
      _currentSlots(other._currentSlots),
      _slotCapacity(other._slotCapacity),
      _poiStatus(other._poiStatus),
      _services(other._services) {}

// Clears the entrance as well, so a clone needs one before SetPosition. The revision is not moved
// here; Clone calls this on an object that has just taken a new number.
void Build::ResetPlacement() {
  _entrancePosition = {};
  _roadPosition = {};
  _position = {};
  _positionWorld = {};
  _positions.clear();
}

ResourceList Build::CopyList(const ResourceList& resources) {
  ResourceList out;
  out.reserve(resources.size());
  for (const auto& resource : resources) {
    if (!resource) {
      // Absent slots are kept as null so that the later entries hold their index.
      out.push_back(nullptr);
      continue;
    }
    auto copy = resource->Copy();
    copy->SetInResource(resource->InResource());
    copy->SetObjectName(resource->ObjectName());
    out.push_back(std::move(copy));
  }
  return out;
}

// The building's own services come first, and the global instance is only a fallback.
const ResourceManager& Build::Catalogue() const {
  if (_services && _services->resources) {
    return *_services->resources;
  }
  if (const ResourceManager* instance = ResourceManager::Instance()) {
    return *instance;
  }
  throw std::logic_error("building " + _name + " has no resource catalogue to copy from");
}

void Build::SetInResources(ResourceList resources) {
  // The counter moves and the list is swapped before the signal, so listeners see the new state.
  // Entry pointers found earlier no longer belong to this building's list.
  _revision.Touch();
  _inResources = std::move(resources);
  OnResourcesChanged.Emit();
}

void Build::SetOutResources(ResourceList resources) {
  _revision.Touch();
  _outResources = std::move(resources);
  OnResourcesChanged.Emit();
}

// With duplicate names the first entry wins. The list keeps ownership of the result.
Resource* Build::FindResource(const ResourceList& resources, std::string_view name) {
  for (const auto& resource : resources) {
    if (resource && resource->Name() == name) {
      return resource.get();
    }
  }
  return nullptr;
}

void Build::SetPosition(hexmap::Cell position, hexmap::WorldPos positionWorld) {
  _revision.Touch();
  _positionWorld = positionWorld;
  _position = position;
  // Uses the entrance and direction as they stand now; changing either later does not move the
  // road cell until this runs again. If the covered cells are A, the entrance and the road cell,
  // only A remains.
  _roadPosition = hexmap::HexHelper::GetNeighbor(_entrancePosition, _entranceDirection);
  // Neither the entrance nor the cell the road starts from may block the road. Every copy goes: a record that lists
  // one twice would otherwise keep the second until the next load.
  for (hexmap::Cell free : {_entrancePosition, _roadPosition}) {
    std::erase(_positions, free);
  }
}

bool Build::IsInBuild(hexmap::Cell position) const {
  // The building's own position counts as covered even when it is not in the list.
  return position == _position || std::find(_positions.begin(), _positions.end(), position) != _positions.end();
}

int32_t Build::AddResource(const Resource& resource, int32_t count) {
  Resource* entry = FindInResource(resource);
  if (!entry) {
    return 0;
  }
  int32_t added = entry->Add(count);
  if (added > 0) {
    OnResourceCountChanged.Emit();
  }
  return added;
}

int32_t Build::RemoveResource(const Resource& resource, int32_t count) {
  Resource* entry = FindOutResource(resource);
  if (!entry) {
    return 0;
  }
  // An endless output grants the full request, leaves the entry untouched and raises no signal.
  if (entry->IsInfinity()) {
    return count;
  }
  int32_t taken = entry->Remove(count);
  if (taken > 0) {
    OnResourceCountChanged.Emit();
  }
  return taken;
}

int32_t Build::GetCountOutResource(const Resource& resource) const {
  const Resource* entry = FindOutResource(resource);
  if (!entry) {
    // Callers ask only for outputs they found; answering 0 keeps a stale route from loading anything.
    log::Warn("{}: no output {} to count", _name, resource.Name());
    return 0;
  }
  // INFINITE_COUNT is the largest int32_t, so adding to it in that type overflows.
  return entry->Infinity() ? INFINITE_COUNT : entry->Count();
}

void Build::CopyValues(const SavedBuild& saved) {
  _revision.Touch();
  _entrancePosition = saved.entrancePosition;
  _positions = saved.positions;
  // The catalogue is needed even when no inputs were saved, and a throw here leaves the entrance
  // and covered cells already replaced.
  ResourceList inputs = Catalogue().GetSavedResources(saved.inResources, true);
  // An empty result keeps the template's inputs; otherwise the whole list is replaced and
  // OnResourcesChanged is raised.
  if (!inputs.empty()) {
    SetInResources(std::move(inputs));
  }
  if (saved.outResources) {
    for (const auto& stored : *saved.outResources) {
      if (!stored) {
        continue;
      }
      // Matched by name, so a stored output that the template no longer has is dropped.
      if (Resource* own = FindResource(_outResources, stored->name)) {
        // Only the bought supply comes back; the count of a plain output is the template's.
        own->SetInfinityDate(stored->infinityDate);
      }
    }
  }
}

std::unique_ptr<Build> Build::Clone() const {
  // The copy constructor is protected, which std::make_unique cannot reach. A derived kind has to
  // override Clone, or its copy comes out as a plain Build.
  std::unique_ptr<Build> clone(new Build(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
