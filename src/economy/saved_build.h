#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/json.h"
#include "common/language_stamp.h"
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

// The same text as json::Dump(ToJson(build, localization)), written straight into `out`.
void AppendJson(std::string& out, const Build& build, const platform::Localization& localization);

// The stored object of each building, kept until anything it shows changes: the building's own fields, its resource
// entries, a house's or power station's global resource, a storage's level building. The buildings' record and the
// vehicles' record (which embeds each vehicle's two buildings) are both put together from these texts.
class BuildRecordTexts {
 public:
  explicit BuildRecordTexts(const platform::Localization& localization) : _localization(localization) {}
  BuildRecordTexts(const BuildRecordTexts&) = delete;
  BuildRecordTexts& operator=(const BuildRecordTexts&) = delete;

  // Called before each record is put together: the type titles inside are translated, so a change of language makes
  // every text stale. True when that happened (the records are then stale too).
  bool BeginRecord();
  // The largest change counter of anything the building's stored object shows.
  uint64_t RecordRevision(const Build& build) { return Current(build).revision; }
  const std::string& Text(const Build& build) { return Current(build).text; }
  // The buildings' record: a JSON array of their texts in list order.
  std::string ListText(const std::vector<std::unique_ptr<Build>>& builds);
  // Drops the texts of buildings not met since the last change anywhere: buildings that left the map.
  void DropUnused();
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    // The record revision the text was made at, and the last change anywhere when it was last found current; while
    // nothing changed anywhere since, the text is current without looking at the building again.
    uint64_t revision = 0;
    uint64_t checkedAt = 0;
    std::string text;
  };
  Entry& Current(const Build& build);
  uint64_t ComputeRevision(const Build& build);

  const platform::Localization& _localization;
  common::LanguageStamp _language;
  std::unordered_map<const Build*, Entry> _entries;
};

// One stored object. A record that is not an object, has no readable "Name", or no "InResources" array is logged and
// skipped (none); any other member of the wrong type is logged and keeps its default. `what` names the source.
std::optional<SavedBuild> ReadSavedBuild(const json::Json& entry, std::string_view what);
// A stored array of them, unreadable entries left out; a value that is not an array reads as empty (logged).
std::vector<SavedBuild> ReadSavedBuilds(const json::Json& entries, std::string_view what);

}  // namespace quorvale::economy
