#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "economy/resource_json.h"
#include "hexmap/cell.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::economy {

class Build;

// The stored state of one building, as read back: the readable keys of every kind in one shape. Keys a kind did not
// write keep these defaults.
struct SavedBuild {
  std::string name;
  hexmap::Cell entrancePosition;
  // Always present in a readable record; none marks an absent slot.
  std::vector<std::optional<StoredResource>> inResources;
  // None when the record has no "OutResources".
  std::optional<std::vector<std::optional<StoredResource>>> outResources;
  std::vector<hexmap::Cell> positions;
  hexmap::Cell position;
  hexmap::WorldPos positionWorld;
  int32_t currentSlots = 1;
  std::optional<std::vector<int32_t>> slotCapacity;
  int32_t poiStatus = 0;
  int32_t level = 0;
  bool needLevelUp = false;
  bool isHarvestQuest = false;
  int32_t harvestType = 0;
  int32_t harvestTier = 0;
};

// The stored object of one building with the keys of its kind, in declaration order.
json::Json ToJson(const Build& build, const platform::Localization& localization);

// One stored object. A record that is not an object, has no readable "Name", or no "InResources" array is logged and
// skipped (none); any other member of the wrong type is logged and keeps its default. `what` names the source.
std::optional<SavedBuild> ReadSavedBuild(const json::Json& entry, std::string_view what);
// A stored array of them, unreadable entries left out; a value that is not an array reads as empty (logged).
std::vector<SavedBuild> ReadSavedBuilds(const json::Json& entries, std::string_view what);

}  // namespace quorvale::economy
