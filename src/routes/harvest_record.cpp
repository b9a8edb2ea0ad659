/*
 * Turns vehicles and route speed-ups into JSON text and back. Vehicles are written in two ways:
 * ToJson builds a JSON tree, while HarvestRecordTexts joins cached pieces of text, so a member
 * added to one has to be added to the other. Reading is lenient by degrees: a text that is no
 * array gives nullopt, an unusable entry is skipped, and an unreadable member keeps its default. A
 * read vehicle names its route by building positions and a resource name, and MakeStoredHarvest
 * leaves that route for the caller to set.
 */
#include "routes/harvest_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/resource_json.h"
#include "economy/saved_build.h"
#include "hexmap/stored_cell.h"
#include "platform/localization.h"

namespace quorvale::routes {

namespace {

using json::Json;

constexpr std::string_view HARVESTS_WHAT = "harvests";
constexpr std::string_view ROUTE_SPEEDS_WHAT = "routeSpeeds";
// Beyond this tier the level across tiers no longer fits in 32 bits.
constexpr int32_t MAX_STORED_TIER = std::numeric_limits<int32_t>::max() / Harvest::LEVELS_PER_TIER;

// Stores the localization term itself, not its translation; ReadTerm is the inverse.
Json TermJson(const std::string& term) {
  return Json{{"mTerm", term}};
}

// Both bounds are inclusive. A value outside them is refused, not clamped, so ReadMember keeps the
// default.
std::optional<int32_t> ReadInt(const Json& entry, std::string_view key, int32_t min, int32_t max) {
  const auto value = json::GetInt(entry, key);
  return value && *value >= min && *value <= max ? value : std::nullopt;
}

// Finite and inside the float range: a larger double has no float to become.
std::optional<float> ReadFloat(const Json& entry, std::string_view key, bool positive) {
  const auto value = json::GetNumber(entry, key);
  if (!value || !std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  // Checked after narrowing: a tiny positive double becomes a float of 0.
  const auto narrowed = static_cast<float>(*value);
  if (positive ? !(narrowed > 0.0F) : narrowed < 0.0F) {
    return std::nullopt;
  }
  return narrowed;
}

std::optional<economy::ResourceType> ReadType(const Json& entry, std::string_view key) {
  const auto value = json::GetInt(entry, key);
  if (!value) {
    return std::nullopt;
  }
  // Compares with the known values before anything becomes an enum, so an unknown number never
  // turns into a type. A new resource type has to be listed here to be readable.
  for (auto type : {economy::ResourceType::LIQUID, economy::ResourceType::SOLID, economy::ResourceType::LOOSE,
                    economy::ResourceType::ALL}) {
    if (static_cast<int32_t>(type) == *value) {
      return type;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadTerm(const Json& entry, std::string_view key) {
  const auto found = entry.find(key);
  return found == entry.end() ? std::nullopt : json::GetString(*found, "mTerm");
}

// Writing stores the whole building, but reading takes only its position. A value that is no
// object, or has no "Position", gives nullopt.
std::optional<hexmap::Cell> ReadBuildPosition(const Json& build) {
  const auto position = build.is_object() ? build.find("Position") : build.end();
  return build.is_object() && position != build.end() ? hexmap::ReadStoredCell(*position) : std::nullopt;
}

std::optional<std::string> ReadResourceName(const Json& resource) {
  return json::GetString(resource, "Name");
}

// A member left out keeps its default silently; one that is there but unreadable keeps it with a log line.
template <typename T, typename Reader>
void ReadMember(const Json& entry, std::string_view key, T& target, Reader read, std::string_view what,
                std::string_view name) {
  // A member stored as null counts as present and goes to the reader, unlike in ReadRouteMember,
  // where null is a regular value.
  if (!entry.contains(key)) {
    return;
  }
  if (auto value = read(entry, key)) {
    target = std::move(*value);
    return;
  }
  log::Warn("{}: {} has an unreadable \"{}\", default kept", what, name, key);
}

// A route member: null is no building or resource; anything unreadable is none too, logged.
template <typename T, typename Reader>
void ReadRouteMember(const Json& entry, std::string_view key, std::optional<T>& target, Reader read,
                     std::string_view name) {
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) {
    return;
  }
  // Assigned even when the reader fails, so a bad value leaves the target empty.
  target = read(*found);
  if (!target) {
    log::Warn("{}: {} has an unreadable \"{}\", read as none", HARVESTS_WHAT, name, key);
  }
}

// FullLevel, Speed, RotateTime, LoadingSpeed and Capacity are written but not read back, because
// Harvest works them out from its tier, level and level table.
StoredHarvest ReadHarvest(const Json& entry, std::string name) {
  StoredHarvest stored;
  stored.name = std::move(name);
  const std::string_view what = HARVESTS_WHAT;
  const std::string label = "vehicle \"" + stored.name + "\"";
  // The level counts within its tier, 1 to 5. A stored 6 keeps the default here and does not roll
  // over into the next tier as it would in SetLevel.
  ReadMember(
      entry, "Level", stored.level,
      [](const Json& e, std::string_view k) { return ReadInt(e, k, 1, Harvest::LEVELS_PER_TIER); }, what, label);
  // At the highest tier allowed, 429496729, level 5 gives a full level of 5 + 5 × 429496728 =
  // 2147483645, which still fits.
  ReadMember(
      entry, "Tier", stored.tier, [](const Json& e, std::string_view k) { return ReadInt(e, k, 1, MAX_STORED_TIER); },
      what, label);
  ReadMember(
      entry, "Colonists", stored.colonists,
      [](const Json& e, std::string_view k) { return ReadInt(e, k, 0, std::numeric_limits<int32_t>::max()); }, what,
      label);
  ReadMember(entry, "Type", stored.type, ReadType, what, label);
  ReadMember(
      entry, "RoadTime", stored.roadTime, [](const Json& e, std::string_view k) { return ReadFloat(e, k, false); },
      what, label);
  ReadMember(entry, "Title", stored.title, ReadTerm, what, label);
  ReadMember(entry, "Description", stored.description, ReadTerm, what, label);
  ReadRouteMember(entry, "FromBuild", stored.fromBuildPosition, ReadBuildPosition, label);
  ReadRouteMember(entry, "ToBuild", stored.toBuildPosition, ReadBuildPosition, label);
  ReadRouteMember(entry, "Resource", stored.resourceName, ReadResourceName, label);
  return stored;
}

}  // namespace

json::Json ToJson(const Harvest& harvest, const platform::Localization& localization) {
  Json out = Json::object();
  out["Level"] = harvest.Level();
  out["FullLevel"] = harvest.FullLevel();
  out["Speed"] = harvest.Speed();
  out["RotateTime"] = harvest.RotateTime();
  out["LoadingSpeed"] = harvest.LoadingSpeed();
  out["Capacity"] = harvest.Capacity();
  out["FromBuild"] = harvest.FromBuild() ? economy::ToJson(*harvest.FromBuild(), localization) : Json(nullptr);
  out["ToBuild"] = harvest.ToBuild() ? economy::ToJson(*harvest.ToBuild(), localization) : Json(nullptr);
  out["Resource"] = harvest.Resource() ? economy::ToJson(*harvest.Resource(), localization) : Json(nullptr);
  out["Name"] = harvest.Name();
  out["Type"] = static_cast<int32_t>(harvest.Type());
  out["RoadTime"] = harvest.RoadTime();
  out["Title"] = TermJson(harvest.Title());
  out["Tier"] = harvest.Tier();
  out["Description"] = TermJson(harvest.Description());
  out["Colonists"] = harvest.Colonists();
  // Differs from "Name" only in case but is a member of its own; the reader takes the vehicle's
  // name from "Name".
  out["name"] = harvest.Name() + "(Clone)";
  out["hideFlags"] = 0;
  return out;
}

std::string HarvestsToText(const HarvestList& harvests, const platform::Localization& localization) {
  Json out = Json::array();
  for (const auto& harvest : harvests) {
    // Null slots are left out, as in ListText, so both ways of writing list the same vehicles.
    if (harvest) {
      out.push_back(ToJson(*harvest, localization));
    }
  }
  return json::Dump(out);
}

// Any change of language stamp drops the cached pieces, since the resource text inside them is
// made with the localization. The result is true only for Switched; other changes clear the cache
// and still return false.
bool HarvestRecordTexts::BeginRecord() {
  const common::LanguageStamp::Change change = _language.Restamp(_localization);
  if (change != common::LanguageStamp::Change::Same) {
    _entries.clear();
  }
  return change == common::LanguageStamp::Change::Switched;
}

// Brings the cached pieces of one vehicle up to date in two steps. If the latest revision has not
// moved since the last check, the entry is returned at once. Otherwise the newer revision of
// vehicle and resource decides: with an entry built at 40, a resource now at 52 forces a rebuild,
// while one at 38 under an unchanged vehicle only renews checkedAt. An empty head marks a new
// entry, as a built head never is empty.
HarvestRecordTexts::Entry& HarvestRecordTexts::Current(const Harvest& harvest) {
  Entry& entry = _entries[&harvest];
  const uint64_t latest = Revision::Latest();
  if (!entry.head.empty() && entry.checkedAt == latest) {
    return entry;
  }
  uint64_t revision = harvest.RevisionValue();
  if (const economy::Resource* resource = harvest.Resource()) {
    revision = std::max(revision, resource->RevisionValue());
  }
  if (entry.head.empty() || revision > entry.revision) {
    // Member for member what ToJson builds.
    std::string& head = entry.head;
    head.clear();
    head += R"({"Level":)";
    json::AppendInt(head, harvest.Level());
    head += R"(,"FullLevel":)";
    json::AppendInt(head, harvest.FullLevel());
    head += R"(,"Speed":)";
    json::AppendFloat(head, harvest.Speed());
    head += R"(,"RotateTime":)";
    json::AppendFloat(head, harvest.RotateTime());
    head += R"(,"LoadingSpeed":)";
    json::AppendFloat(head, harvest.LoadingSpeed());
    head += R"(,"Capacity":)";
    json::AppendInt(head, harvest.Capacity());
    head += R"(,"FromBuild":)";

    // The head stops right after the "FromBuild" key and the tail starts after the value of
    // "ToBuild". ListText puts the building texts in between, so a change in a building does not
    // force these pieces to be rebuilt.
    std::string& tail = entry.tail;
    tail.clear();
    tail += R"(,"Resource":)";
    if (harvest.Resource()) {
      economy::AppendJson(tail, *harvest.Resource(), _localization);
    } else {
      tail += "null";
    }
    tail += R"(,"Name":)";
    json::AppendString(tail, harvest.Name());
    tail += R"(,"Type":)";
    json::AppendInt(tail, static_cast<int32_t>(harvest.Type()));
    tail += R"(,"RoadTime":)";
    json::AppendFloat(tail, harvest.RoadTime());
    tail += R"(,"Title":{"mTerm":)";
    json::AppendString(tail, harvest.Title());
    tail += R"(},"Tier":)";
    json::AppendInt(tail, harvest.Tier());
    tail += R"(,"Description":{"mTerm":)";
    json::AppendString(tail, harvest.Description());
    tail += R"(},"Colonists":)";
    json::AppendInt(tail, harvest.Colonists());
    tail += R"(,"name":)";
    json::AppendString(tail, harvest.Name() + "(Clone)");
    tail += R"(,"hideFlags":0})";
    entry.revision = revision;
  }
  // Renewed even without a rebuild: the shortcut above and the clearing at the end of ListText
  // both rely on it.
  entry.checkedAt = latest;
  return entry;
}

// The newest revision of anything the record's text contains: vehicle, resource and both
// buildings. With 40 for the vehicle's pieces, 45 for the source and 38 for the target, the result
// is 45.
uint64_t HarvestRecordTexts::RecordRevision(const Harvest& harvest) {
  uint64_t revision = Current(harvest).revision;
  if (const economy::Build* from = harvest.FromBuild()) {
    revision = std::max(revision, _buildTexts.RecordRevision(*from));
  }
  if (const economy::Build* to = harvest.ToBuild()) {
    revision = std::max(revision, _buildTexts.RecordRevision(*to));
  }
  return revision;
}

// Writes null for a missing building, as ToJson does.
void HarvestRecordTexts::AppendBuild(std::string& out, const economy::Build* build) {
  if (build) {
    out += _buildTexts.Text(*build);
  } else {
    out += "null";
  }
}

std::string HarvestRecordTexts::ListText(const HarvestList& harvests) {
  constexpr std::string_view TO_BUILD = R"(,"ToBuild":)";
  // Adds up the length first so that the text is allocated once. The 2 is for the brackets, each 4
  // for "null", and each 1 for a comma. One vehicle without buildings, with a head of 100 and a
  // tail of 200, reserves 2 + 100 + 11 + 200 + 1 + 4 + 4 = 322 and fills 321, as the first vehicle
  // has no comma. This pass also refreshes the entries, so the next one finds them current.
  std::size_t size = 2;
  for (const auto& harvest : harvests) {
    if (!harvest) {
      continue;
    }
    const Entry& entry = Current(*harvest);
    size += entry.head.size() + TO_BUILD.size() + entry.tail.size() + 1;
    size += harvest->FromBuild() ? _buildTexts.Text(*harvest->FromBuild()).size() : 4;
    size += harvest->ToBuild() ? _buildTexts.Text(*harvest->ToBuild()).size() : 4;
  }
  std::string out;
  out.reserve(size);
  out += '[';
  bool first = true;
  for (const auto& harvest : harvests) {
    if (!harvest) {
      continue;
    }
    if (!first) {
      out += ',';
    }
    first = false;
    const Entry& entry = Current(*harvest);
    out += entry.head;
    AppendBuild(out, harvest->FromBuild());
    out += TO_BUILD;
    AppendBuild(out, harvest->ToBuild());
    out += entry.tail;
  }
  out += ']';
  // Listed vehicles have just been stamped with the latest revision, so an older stamp marks a
  // vehicle that this list no longer holds. Its key is a bare address, which must not be followed
  // once the vehicle is gone. Dropping an entry too early would only cost a rebuild.
  std::erase_if(_entries,
                [latest = Revision::Latest()](const auto& entry) { return entry.second.checkedAt != latest; });
  return out;
}

// An empty array gives an empty list, while unreadable text gives nullopt, so a caller can tell
// "no vehicles" from "not readable".
std::optional<std::vector<StoredHarvest>> ReadStoredHarvests(std::string_view text) {
  const auto parsed = json::Parse(text, HARVESTS_WHAT);
  if (!parsed || !parsed->is_array()) {
    log::Warn("{}: the stored vehicles are not a JSON array, unreadable", HARVESTS_WHAT);
    return std::nullopt;
  }
  std::vector<StoredHarvest> out;
  std::size_t index = 0;
  for (const Json& entry : *parsed) {
    // Counted before the checks, so logged numbers start at 1 and match the place in the stored
    // array even after skipped entries.
    ++index;
    auto name = json::GetString(entry, "Name");
    if (!name) {
      log::Warn("{}: entry {} is not an object with a text \"Name\", skipped", HARVESTS_WHAT, index);
      continue;
    }
    out.push_back(ReadHarvest(entry, std::move(*name)));
  }
  return out;
}

std::string RouteSpeedsToText(const std::vector<RouteSpeed>& speeds) {
  Json out = Json::array();
  for (const RouteSpeed& speed : speeds) {
    out.push_back(Json{{"ResourceName", speed.ResourceName},
                       {"FromBuildName", speed.FromBuildName},
                       {"ToBuildName", speed.ToBuildName},
                       {"Speed", speed.Speed}});
  }
  return json::Dump(out);
}

// Only entries that are no objects are skipped. No member is required, so an empty object gives a
// RouteSpeed with its defaults.
std::optional<std::vector<RouteSpeed>> ReadRouteSpeeds(std::string_view text) {
  const auto parsed = json::Parse(text, ROUTE_SPEEDS_WHAT);
  if (!parsed || !parsed->is_array()) {
    log::Warn("{}: the stored speed-ups are not a JSON array, unreadable", ROUTE_SPEEDS_WHAT);
    return std::nullopt;
  }
  std::vector<RouteSpeed> out;
  std::size_t index = 0;
  for (const Json& entry : *parsed) {
    ++index;
    if (!entry.is_object()) {
      log::Warn("{}: entry {} is not an object, skipped", ROUTE_SPEEDS_WHAT, index);
      continue;
    }
    RouteSpeed speed;
    const std::string name = "entry " + std::to_string(index);
    ReadMember(entry, "ResourceName", speed.ResourceName, json::GetString, ROUTE_SPEEDS_WHAT, name);
    ReadMember(entry, "FromBuildName", speed.FromBuildName, json::GetString, ROUTE_SPEEDS_WHAT, name);
    ReadMember(entry, "ToBuildName", speed.ToBuildName, json::GetString, ROUTE_SPEEDS_WHAT, name);
    // A speed has to be above zero, whereas a vehicle's RoadTime may be 0.
    ReadMember(
        entry, "Speed", speed.Speed, [](const Json& e, std::string_view k) { return ReadFloat(e, k, true); },
        ROUTE_SPEEDS_WHAT, name);
    out.push_back(std::move(speed));
  }
  return out;
}

// Sets only the vehicle's own fields. Route, tiers and level table stay unset, and the caller has
// to supply them.
std::unique_ptr<Harvest> MakeStoredHarvest(const StoredHarvest& stored) {
  auto harvest = std::make_unique<Harvest>();
  harvest->SetName(stored.name);
  harvest->SetTitle(stored.title);
  harvest->SetDescription(stored.description);
  harvest->SetType(stored.type);
  // The tier goes before the level, because SetLevel may raise the tier for a level of 6 or more
  // and a later SetTier would overwrite that.
  harvest->SetTier(stored.tier);
  harvest->SetLevel(stored.level);
  harvest->SetColonists(stored.colonists);
  harvest->SetRoadTime(stored.roadTime);
  return harvest;
}

}  // namespace quorvale::routes
