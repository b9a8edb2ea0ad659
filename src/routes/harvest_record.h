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
#include "economy/resource_type.h"
#include "economy/saved_build.h"
#include "hexmap/cell.h"
#include "routes/harvest.h"
#include "routes/route.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::routes {

// What a reader takes back from one stored vehicle.
struct StoredHarvest {
  std::string name;
  std::string title;
  std::string description;
  economy::ResourceType type = economy::ResourceType::LIQUID;
  int32_t level = 1;
  int32_t tier = 1;
  int32_t colonists = 1;
  float roadTime = 0.0F;
  // The stored buildings' "Position" cells and the stored resource's "Name"; none for null or unreadable.
  std::optional<hexmap::Cell> fromBuildPosition;
  std::optional<hexmap::Cell> toBuildPosition;
  std::optional<std::string> resourceName;
};

// A vehicle with the stored fields; its tiers, level table and route are for the caller to resolve.
std::unique_ptr<Harvest> MakeStoredHarvest(const StoredHarvest& stored);

// The stored object of one vehicle. The level-table values are written for readers outside the game; the game's own
// reader takes them from the table again.
json::Json ToJson(const Harvest& harvest, const platform::Localization& localization);
// The "harvests" text: a JSON array in list order.
std::string HarvestsToText(const HarvestList& harvests, const platform::Localization& localization);
// Each vehicle's own part of its stored object, kept until the vehicle or its resource changes. The two buildings a
// vehicle embeds come from the buildings' texts, so the vehicles' record (most of which is those buildings) is put
// together by copying texts into one buffer.
class HarvestRecordTexts {
 public:
  HarvestRecordTexts(const platform::Localization& localization, economy::BuildRecordTexts& buildTexts)
      : _localization(localization), _buildTexts(buildTexts) {}
  HarvestRecordTexts(const HarvestRecordTexts&) = delete;
  HarvestRecordTexts& operator=(const HarvestRecordTexts&) = delete;

  // Called before each record is put together; true when the language changed since the last one (every text and
  // the record are then stale).
  bool BeginRecord();
  // The largest change counter of anything the vehicle's stored object shows, its buildings included.
  uint64_t RecordRevision(const Harvest& harvest);
  // The "harvests" text, the same as HarvestsToText.
  std::string ListText(const HarvestList& harvests);
  // For a change no counter sees: the vehicles' level table was replaced.
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    uint64_t revision = 0;
    uint64_t checkedAt = 0;
    // Up to "FromBuild":, and from "Resource" to the end; the buildings go between.
    std::string head;
    std::string tail;
  };
  Entry& Current(const Harvest& harvest);
  void AppendBuild(std::string& out, const economy::Build* build);

  const platform::Localization& _localization;
  economy::BuildRecordTexts& _buildTexts;
  common::LanguageStamp _language;
  std::unordered_map<const Harvest*, Entry> _entries;
};

// Nullopt (logged) when the text is not a JSON array. Entries that are not objects with a text "Name" are logged and
// skipped; a member of the wrong type or out of range is logged and keeps its default.
std::optional<std::vector<StoredHarvest>> ReadStoredHarvests(std::string_view text);

// "routeSpeeds": an array of {"ResourceName", "FromBuildName", "ToBuildName", "Speed"}.
std::string RouteSpeedsToText(const std::vector<RouteSpeed>& speeds);
// Nullopt (logged) when the text is not a JSON array. Entries that are not objects are logged and skipped; a member
// of the wrong type or a speed that is not a positive float is logged and keeps its default.
std::optional<std::vector<RouteSpeed>> ReadRouteSpeeds(std::string_view text);

}  // namespace quorvale::routes
