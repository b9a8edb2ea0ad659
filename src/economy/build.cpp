#include "economy/build.h"

#include <stdexcept>

#include "economy/resource_manager.h"
#include "economy/saved_build.h"

namespace quorvale::economy {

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
  _inResources = std::move(resources);
  OnResourcesChanged.Emit();
}

void Build::SetOutResources(ResourceList resources) {
  _outResources = std::move(resources);
  OnResourcesChanged.Emit();
}

Resource* Build::FindResource(const ResourceList& resources, std::string_view name) {
  for (const auto& resource : resources) {
    if (resource && resource->Name() == name) {
      return resource.get();
    }
  }
  return nullptr;
}

hexmap::Cell Build::RoadCellOf(hexmap::Cell entrance, int32_t) {
  return entrance;
}

void Build::SetPosition(hexmap::Cell position, hexmap::WorldPos positionWorld) {
  _positionWorld = positionWorld;
  _position = position;
  _roadPosition = RoadCellOf(_entrancePosition, _entranceDirection);
}

bool Build::IsInBuild(hexmap::Cell position) const {
  return position == _position;
}

int32_t Build::AddResource(const Resource&, int32_t) {
  return 0;
}

int32_t Build::RemoveResource(const Resource&, int32_t) {
  return 0;
}

int32_t Build::GetCountOutResource(const Resource&) const {
  return 0;
}

void Build::CopyValues(const SavedBuild&) {}

std::unique_ptr<Build> Build::Clone() const {
  std::unique_ptr<Build> clone(new Build(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
