#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "economy/resource_type.h"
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
// Nullopt (logged) when the text is not a JSON array. Entries that are not objects with a text "Name" are logged and
// skipped; a member of the wrong type or out of range is logged and keeps its default.
std::optional<std::vector<StoredHarvest>> ReadStoredHarvests(std::string_view text);

// "routeSpeeds": an array of {"ResourceName", "FromBuildName", "ToBuildName", "Speed"}.
std::string RouteSpeedsToText(const std::vector<RouteSpeed>& speeds);
// Nullopt (logged) when the text is not a JSON array. Entries that are not objects are logged and skipped; a member
// of the wrong type or a speed that is not a positive float is logged and keeps its default.
std::optional<std::vector<RouteSpeed>> ReadRouteSpeeds(std::string_view text);

}  // namespace quorvale::routes
