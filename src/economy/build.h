#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/revision.h"
#include "base/signal.h"
#include "economy/build_services.h"
#include "economy/resource.h"
#include "hexmap/cell.h"
#include "hexmap/direction.h"

namespace quorvale::economy {

struct SavedBuild;

// A building on the map or an authored template of one. Vehicles change its stock only through AddResource and
// RemoveResource; map buildings are clones of templates.
class Build {
 public:
  // What an output that never runs out reports as its count.
  static constexpr int32_t INFINITE_COUNT = 2147483647;
  static constexpr hexmap::Direction DEFAULT_ENTRANCE_DIRECTION = hexmap::Direction::LEFT_DOWN;

  Build() = default;
  virtual ~Build() = default;
  Build& operator=(const Build&) = delete;

  // The kind's class name as content files spell it ("Build", "ProductionBuild", ...).
  virtual std::string_view KindName() const { return "Build"; }

  const std::string& Name() const { return _name; }
  void SetName(std::string name) {
    _revision.Touch();
    _name = std::move(name);
  }
  // Localization term.
  const std::string& Title() const { return _title; }
  void SetTitle(std::string term) {
    _revision.Touch();
    _title = std::move(term);
  }
  const std::string& Description() const { return _description; }
  void SetDescription(std::string term) {
    _revision.Touch();
    _description = std::move(term);
  }

  // Pictures and view templates are content paths.
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string path) {
    _revision.Touch();
    _sprite = std::move(path);
  }
  const std::string& Icon() const { return _icon; }
  void SetIcon(std::string path) {
    _revision.Touch();
    _icon = std::move(path);
  }
  const std::string& SpriteDescription() const { return _spriteDescription; }
  void SetSpriteDescription(std::string path) {
    _revision.Touch();
    _spriteDescription = std::move(path);
  }
  const std::string& SpriteTemplate() const { return _spriteTemplate; }
  void SetSpriteTemplate(std::string path) {
    _revision.Touch();
    _spriteTemplate = std::move(path);
  }

  float ResourcesViewOffsetY() const { return _resourcesViewOffsetY; }
  void SetResourcesViewOffsetY(float offset) {
    _revision.Touch();
    _resourcesViewOffsetY = offset;
  }
  float ButtonInfoOffsetY() const { return _buttonInfoOffsetY; }
  void SetButtonInfoOffsetY(float offset) {
    _revision.Touch();
    _buttonInfoOffsetY = offset;
  }
  // The side of the entrance cell on which the road connects.
  hexmap::Direction EntranceDirection() const { return _entranceDirection; }
  void SetEntranceDirection(hexmap::Direction direction) {
    _revision.Touch();
    _entranceDirection = direction;
  }
  int32_t SortingIndex() const { return _sortingIndex; }
  void SetSortingIndex(int32_t index) {
    _revision.Touch();
    _sortingIndex = index;
  }
  // Level of the central control from which on the building stands on the map.
  int32_t ColonyLevel() const { return _colonyLevel; }
  void SetColonyLevel(int32_t level) {
    _revision.Touch();
    _colonyLevel = level;
  }

  // The lists are replaced rather than edited; both setters raise OnResourcesChanged. Entries stay editable through
  // the const lists (counts, capacities); the Mutable accessors are for the few in-place slot edits and raise nothing
  // (they count as a change of the record).
  const ResourceList& InResources() const { return _inResources; }
  const ResourceList& OutResources() const { return _outResources; }
  void SetInResources(ResourceList resources);
  void SetOutResources(ResourceList resources);
  ResourceList& MutableInResources() {
    _revision.Touch();
    return _inResources;
  }
  ResourceList& MutableOutResources() {
    _revision.Touch();
    return _outResources;
  }

  hexmap::Cell EntrancePosition() const { return _entrancePosition; }
  void SetEntrancePosition(hexmap::Cell cell) {
    _revision.Touch();
    _entrancePosition = cell;
  }
  hexmap::Cell RoadPosition() const { return _roadPosition; }
  hexmap::Cell Position() const { return _position; }
  hexmap::WorldPos PositionWorld() const { return _positionWorld; }
  const std::vector<hexmap::Cell>& Positions() const { return _positions; }
  void SetPositions(std::vector<hexmap::Cell> cells) {
    _revision.Touch();
    _positions = std::move(cells);
  }

  // Universal-storage and point-of-interest state; on the base so that one stored shape carries every kind.
  int32_t CurrentSlots() const { return _currentSlots; }
  void SetCurrentSlots(int32_t slots) {
    _revision.Touch();
    _currentSlots = slots;
  }
  const std::optional<std::vector<int32_t>>& SlotCapacity() const { return _slotCapacity; }
  std::optional<std::vector<int32_t>>& MutableSlotCapacity() {
    _revision.Touch();
    return _slotCapacity;
  }
  void SetSlotCapacity(std::optional<std::vector<int32_t>> capacity) {
    _revision.Touch();
    _slotCapacity = std::move(capacity);
  }
  int32_t PoiStatus() const { return _poiStatus; }
  void SetPoiStatus(int32_t status) {
    _revision.Touch();
    _poiStatus = status;
  }

  // The change counter of this building's own stored fields, the kinds' fields included; its resource entries (and a
  // house's or power station's global resource) keep counters of their own. Every setter and every operation that
  // changes a stored field moves it, so a writer can keep the stored text until it moves.
  uint64_t RevisionValue() const { return _revision.Value(); }

  // Wiring shared with the template; see BuildServices.
  const BuildServices* Services() const { return _services; }
  void SetServices(const BuildServices* services) {
    _revision.Touch();
    _services = services;
  }

  virtual const std::string& GetBuildDescriptionTemplate() const { return buildDescriptionTemplate; }
  virtual const std::string& GetSprite() const { return _sprite; }
  virtual const std::string& GetIcon() const { return _icon; }

  // Places the building; the entrance and the road cell in front of it stop counting as covered cells.
  void SetPosition(hexmap::Cell position, hexmap::WorldPos positionWorld);
  bool IsInBuild(hexmap::Cell position) const;

  // The entry of the same name, skipping absent slots; null when there is none.
  Resource* FindInResource(const Resource& resource) const { return FindResource(_inResources, resource.Name()); }
  Resource* FindOutResource(const Resource& resource) const { return FindResource(_outResources, resource.Name()); }
  static Resource* FindResource(const ResourceList& resources, std::string_view name);

  // Delivers up to `count` units into the input of that name; returns the amount accepted.
  virtual int32_t AddResource(const Resource& resource, int32_t count);
  // Takes up to `count` units from the output of that name; returns the amount taken.
  virtual int32_t RemoveResource(const Resource& resource, int32_t count);
  // Units available in the output of that name (INFINITE_COUNT for an authored deposit); 0 without such an output.
  virtual int32_t GetCountOutResource(const Resource& resource) const;
  virtual bool CanLevelUp() const { return false; }
  // Takes the stored state onto this freshly cloned building.
  virtual void CopyValues(const SavedBuild& saved);
  // A new building of the same kind with this one's authored values and its own copies of the resource lists;
  // position fields, covered cells and listeners start empty.
  virtual std::unique_ptr<Build> Clone() const;

  // Description-window template (content path).
  std::string buildDescriptionTemplate;

  // A list was replaced.
  Signal<> OnResourcesChanged;
  // A count changed through the building's own operations.
  Signal<> OnResourceCountChanged;

 protected:
  // Copies every field, each list entry by entry; listeners stay behind. Clone() then clears the placement.
  Build(const Build& other);
  // What Clone() does after copy-constructing the kind.
  void ResetPlacement();

  // The catalogue the building copies records from. Throws std::logic_error when none is reachable.
  const ResourceManager& Catalogue() const;
  GlobalResourcesAccess* Globals() const { return _services ? _services->globals : nullptr; }

  // For the kinds' own stored fields: counts as a change of the stored record.
  void MarkChanged() { _revision.Touch(); }

  // Entry-by-entry copies that keep the slot role and the object name of the source entries.
  static ResourceList CopyList(const ResourceList& resources);

 private:
  std::string _name;
  std::string _title;
  std::string _sprite;
  std::string _icon;
  std::string _spriteDescription;
  std::string _spriteTemplate;
  std::string _description;
  float _resourcesViewOffsetY = 0.0f;
  float _buttonInfoOffsetY = 0.0f;
  hexmap::Direction _entranceDirection = DEFAULT_ENTRANCE_DIRECTION;
  ResourceList _inResources;
  ResourceList _outResources;
  int32_t _sortingIndex = 5;
  int32_t _colonyLevel = 0;
  hexmap::Cell _entrancePosition;
  hexmap::Cell _roadPosition;
  hexmap::Cell _position;
  hexmap::WorldPos _positionWorld;
  std::vector<hexmap::Cell> _positions;
  int32_t _currentSlots = 1;
  std::optional<std::vector<int32_t>> _slotCapacity;
  int32_t _poiStatus = 0;
  const BuildServices* _services = nullptr;
  Revision _revision;
};

}  // namespace quorvale::economy
