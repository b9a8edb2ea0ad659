/*
 * Turns buildings into their stored JSON and reads such JSON back. Writing has two routes that
 * must stay in step: ToJson builds a tree, while AppendBuild appends the same members in the same
 * order as text. BuildRecordTexts keeps one text per building and makes it again only when a
 * change counter has grown past the one it was made at. BeginRecord has to run before a record is
 * put together, because texts in the former language must go first. Reading runs through
 * ReadSavedBuild, which drops a record only when its name or inputs are unusable and otherwise
 * logs and keeps defaults.
 */
#include "economy/saved_build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/build.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/storage_build.h"
#include "economy/storage_level_build.h"
#include "hexmap/stored_cell.h"
#include "platform/localization.h"

namespace quorvale::economy {

namespace {

// The term is stored as it is, without a translation. AppendTerm writes the same shape as text.
json::Json TermJson(const std::string& term) {
  return json::Json{{"mTerm", term}};
}

json::Json CellJson(hexmap::Cell cell) {
  return json::Json{{"x", cell.x}, {"y", cell.y}, {"z", cell.z}};
}

// ReadWorldPos is the counterpart that reads this shape back.
json::Json WorldJson(hexmap::WorldPos pos) {
  return json::Json{{"x", pos.x}, {"y", pos.y}, {"z", pos.z}};
}

// An absent resource becomes a JSON null, not a missing key, so "Resource" is there for every
// house and power station.
json::Json GlobalJson(const GlobalResource* resource, const platform::Localization& localization) {
  return resource ? ToJson(*resource, localization) : json::Json(nullptr);
}

}  // namespace

// The members common to all buildings go in first, then each kind adds its own. A member added
// here needs its twin at the same place in AppendBuild, or the two outputs differ.
json::Json ToJson(const Build& build, const platform::Localization& localization) {
  json::Json out = json::Json::object();
  out["Name"] = build.Name();
  out["Title"] = TermJson(build.Title());
  out["InResources"] = ToJson(build.InResources(), localization);
  out["OutResources"] = ToJson(build.OutResources(), localization);
  out["ColonyLevel"] = build.ColonyLevel();
  out["EntrancePosition"] = CellJson(build.EntrancePosition());
  out["Position"] = CellJson(build.Position());
  out["PositionWorld"] = WorldJson(build.PositionWorld());
  json::Json positions = json::Json::array();
  for (hexmap::Cell cell : build.Positions()) {
    positions.push_back(CellJson(cell));
  }
  out["Positions"] = std::move(positions);
  out["CurrentSlots"] = build.CurrentSlots();
  // None becomes null and an empty list becomes []; ReadSavedBuild keeps the two apart as well.
  out["SlotCapacity"] = build.SlotCapacity() ? json::Json(*build.SlotCapacity()) : json::Json(nullptr);
  out["PoiStatus"] = build.PoiStatus();

  // These checks are separate and not a chain, so a building that is several of these types gets
  // the members of each.
  if (const auto* levelled = dynamic_cast<const LevelBuild*>(&build)) {
    out["Level"] = levelled->Level();
    out["NeedLevelUp"] = levelled->NeedLevelUp();
  }
  if (const auto* colony = dynamic_cast<const ColonyBuild*>(&build)) {
    out["UseElectricity"] = colony->UseElectricity();
  }
  if (const auto* house = dynamic_cast<const HouseBuild*>(&build)) {
    out["Resource"] = GlobalJson(house->GetResource(), localization);
    out["LevelUpResourceIncrease"] = house->LevelUpResourceIncrease();
  }
  if (const auto* station = dynamic_cast<const PowerStationBuild*>(&build)) {
    out["Resource"] = GlobalJson(station->GetResource(), localization);
    out["LevelUpResourceIncrease"] = station->LevelUpResourceIncrease();
  }
  if (const auto* poi = dynamic_cast<const PoiBuild*>(&build)) {
    json::Json descriptions = json::Json::object();
    for (const auto& [level, term] : poi->levelDescription) {
      // JSON keys are strings, so level 3 is stored under "3".
      descriptions[std::to_string(level)] = TermJson(term);
    }
    out["LevelDescription"] = std::move(descriptions);
  }
  if (const auto* garage = dynamic_cast<const GarageBuild*>(&build)) {
    out["IsHarvestQuest"] = garage->IsHarvestQuest();
    // Goes out as a plain number, which ReadSavedBuild takes back as an int.
    out["HarvestType"] = static_cast<int32_t>(garage->HarvestType());
    out["HarvestTier"] = garage->HarvestTier();
  }
  if (const auto* storage = dynamic_cast<const StorageBuild*>(&build)) {
    // The level building is embedded as a whole object, made by this same function.
    out["StorageLevel"] =
        storage->StorageLevel() ? ToJson(*storage->StorageLevel(), localization) : json::Json(nullptr);
  }
  // JSON keys are case-sensitive, so this stands beside "Name" as a second member. ReadSavedBuild
  // looks at neither "name" nor "hideFlags".
  out["name"] = build.Name();
  out["hideFlags"] = 0;
  return out;
}

namespace {

void AppendCell(std::string& out, hexmap::Cell cell) {
  out += R"({"x":)";
  json::AppendInt(out, cell.x);
  out += R"(,"y":)";
  json::AppendInt(out, cell.y);
  out += R"(,"z":)";
  json::AppendInt(out, cell.z);
  out += '}';
}

// Only the term goes through AppendString, which writes it as a JSON string; the fixed fragments
// around it are already valid JSON.
void AppendTerm(std::string& out, const std::string& term) {
  out += R"({"mTerm":)";
  json::AppendString(out, term);
  out += '}';
}

void AppendGlobal(std::string& out, const GlobalResource* resource, const platform::Localization& localization) {
  if (resource) {
    AppendJson(out, *resource, localization);
  } else {
    out += "null";
  }
}

// Member for member what ToJson builds; a storage's level building comes from `texts` when there are any.
void AppendBuild(std::string& out, const Build& build, const platform::Localization& localization,
                 BuildRecordTexts* texts) {
  // The first fragment opens the object and each later member starts with its own comma. That
  // works because "Name" is written unconditionally, so an optional member must never come before
  // it.
  out += R"({"Name":)";
  json::AppendString(out, build.Name());
  out += R"(,"Title":)";
  AppendTerm(out, build.Title());
  out += R"(,"InResources":)";
  AppendJson(out, build.InResources(), localization);
  out += R"(,"OutResources":)";
  AppendJson(out, build.OutResources(), localization);
  out += R"(,"ColonyLevel":)";
  json::AppendInt(out, build.ColonyLevel());
  out += R"(,"EntrancePosition":)";
  AppendCell(out, build.EntrancePosition());
  out += R"(,"Position":)";
  AppendCell(out, build.Position());
  const hexmap::WorldPos world = build.PositionWorld();
  out += R"(,"PositionWorld":{"x":)";
  json::AppendFloat(out, world.x);
  out += R"(,"y":)";
  json::AppendFloat(out, world.y);
  out += R"(,"z":)";
  json::AppendFloat(out, world.z);
  out += R"(},"Positions":[)";
  // The comma goes before each cell except the first, so no trailing comma can appear and a
  // building without cells gives [].
  bool first = true;
  for (hexmap::Cell cell : build.Positions()) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendCell(out, cell);
  }
  out += R"(],"CurrentSlots":)";
  json::AppendInt(out, build.CurrentSlots());
  out += R"(,"SlotCapacity":)";
  // Capacities of 50 and 100 give [50,100], a list without entries gives [], and none gives null.
  if (const auto& capacity = build.SlotCapacity()) {
    out += '[';
    for (std::size_t i = 0; i < capacity->size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      json::AppendInt(out, (*capacity)[i]);
    }
    out += ']';
  } else {
    out += "null";
  }
  out += R"(,"PoiStatus":)";
  json::AppendInt(out, build.PoiStatus());

  // The kind checks follow the order of those in ToJson, since member order is part of the text.
  if (const auto* levelled = dynamic_cast<const LevelBuild*>(&build)) {
    out += R"(,"Level":)";
    json::AppendInt(out, levelled->Level());
    out += R"(,"NeedLevelUp":)";
    json::AppendBool(out, levelled->NeedLevelUp());
  }
  if (const auto* colony = dynamic_cast<const ColonyBuild*>(&build)) {
    out += R"(,"UseElectricity":)";
    json::AppendBool(out, colony->UseElectricity());
  }
  // A kind is at most one of these two: the tree would write "Resource" once for both.
  if (const auto* house = dynamic_cast<const HouseBuild*>(&build)) {
    out += R"(,"Resource":)";
    AppendGlobal(out, house->GetResource(), localization);
    out += R"(,"LevelUpResourceIncrease":)";
    json::AppendInt(out, house->LevelUpResourceIncrease());
  } else if (const auto* station = dynamic_cast<const PowerStationBuild*>(&build)) {
    out += R"(,"Resource":)";
    AppendGlobal(out, station->GetResource(), localization);
    out += R"(,"LevelUpResourceIncrease":)";
    json::AppendInt(out, station->LevelUpResourceIncrease());
  }
  if (const auto* poi = dynamic_cast<const PoiBuild*>(&build)) {
    out += R"(,"LevelDescription":{)";
    bool firstLevel = true;
    for (const auto& [level, term] : poi->levelDescription) {
      if (!firstLevel) {
        out += ',';
      }
      firstLevel = false;
      // The level is appended as digits, so the quotes that make it a key are added by hand.
      out += '"';
      json::AppendInt(out, level);
      out += R"(":)";
      AppendTerm(out, term);
    }
    out += '}';
  }
  if (const auto* garage = dynamic_cast<const GarageBuild*>(&build)) {
    out += R"(,"IsHarvestQuest":)";
    json::AppendBool(out, garage->IsHarvestQuest());
    out += R"(,"HarvestType":)";
    json::AppendInt(out, static_cast<int32_t>(garage->HarvestType()));
    out += R"(,"HarvestTier":)";
    json::AppendInt(out, garage->HarvestTier());
  }
  if (const auto* storage = dynamic_cast<const StorageBuild*>(&build)) {
    out += R"(,"StorageLevel":)";
    if (const Build* level = storage->StorageLevel()) {
      // With a cache, the level building's text is taken from its own entry, which Text first
      // brings up to date. Without one it is written afresh by recursion.
      if (texts != nullptr) {
        out += texts->Text(*level);
      } else {
        AppendBuild(out, *level, localization, nullptr);
      }
    } else {
      out += "null";
    }
  }
  out += R"(,"name":)";
  json::AppendString(out, build.Name());
  out += R"(,"hideFlags":0})";
}

// Returns the larger of `revision` and the counters of the entries, skipping absent slots. With 7
// passed in and entries at 4 and 9 the result is 9; an empty list gives 7 back.
uint64_t MaxRevision(const ResourceList& resources, uint64_t revision) {
  for (const auto& resource : resources) {
    if (resource) {
      revision = std::max(revision, resource->RevisionValue());
    }
  }
  return revision;
}

}  // namespace

void AppendJson(std::string& out, const Build& build, const platform::Localization& localization) {
  AppendBuild(out, build, localization, nullptr);
}

// Clearing and reporting differ on purpose of the result: anything but Same drops the texts, yet
// only Switched returns true.
bool BuildRecordTexts::BeginRecord() {
  const common::LanguageStamp::Change change = _language.Restamp(_localization);
  if (change != common::LanguageStamp::Change::Same) {
    _entries.clear();
  }
  return change == common::LanguageStamp::Change::Switched;
}

// Takes the maximum over everything the text shows, so one changed part is enough to make it
// stale. A building at 12 with inputs up to 15 and a level building at 18 gives 18. If AppendBuild
// starts to show another object with its own counter, that counter belongs here too, or the text
// would stay old after a change.
uint64_t BuildRecordTexts::ComputeRevision(const Build& build) {
  uint64_t revision = build.RevisionValue();
  revision = MaxRevision(build.InResources(), revision);
  revision = MaxRevision(build.OutResources(), revision);
  if (const auto* house = dynamic_cast<const HouseBuild*>(&build)) {
    if (const GlobalResource* people = house->GetResource()) {
      revision = std::max(revision, people->RevisionValue());
    }
  } else if (const auto* station = dynamic_cast<const PowerStationBuild*>(&build)) {
    if (const GlobalResource* electricity = station->GetResource()) {
      revision = std::max(revision, electricity->RevisionValue());
    }
  } else if (const auto* storage = dynamic_cast<const StorageBuild*>(&build)) {
    if (const Build* level = storage->StorageLevel()) {
      // The level building is embedded in the storage's text, so its own resources count as well.
      revision = std::max(revision, ComputeRevision(*level));
    }
  }
  return revision;
}

// Gives the entry with its text up to date, doing as little as possible. Say the text was made at
// revision 12 and last checked at 20: if the latest change is still 20, it is returned at once. If
// the latest is 25, the revision is computed again; when that is still 12 the text stays and only
// `checkedAt` moves to 25.
BuildRecordTexts::Entry& BuildRecordTexts::Current(const Build& build) {
  // For a storage, AppendBuild below comes back here and may insert the level building's entry. An
  // unordered_map keeps references to its elements valid on insertion, so `entry` survives that; a
  // container that moves its elements would not do.
  Entry& entry = _entries[&build];
  const uint64_t latest = Revision::Latest();
  if (!entry.text.empty() && entry.checkedAt == latest) {
    return entry;
  }
  const uint64_t revision = ComputeRevision(build);
  // A finished text has at least its braces, so an empty one means the entry is new.
  if (entry.text.empty() || revision > entry.revision) {
    // AppendBuild only appends, so the old text has to go first.
    entry.text.clear();
    AppendBuild(entry.text, build, _localization, this);
    entry.revision = revision;
  }
  entry.checkedAt = latest;
  return entry;
}

// The first pass brings every text up to date and adds up the sizes, the second copies them. Texts
// of 300 and 200 characters reserve 2 + 301 + 201 = 504, one more than needed, as the last has no
// comma. The list must hold no null pointers.
std::string BuildRecordTexts::ListText(const std::vector<std::unique_ptr<Build>>& builds) {
  std::size_t size = 2;
  for (const auto& build : builds) {
    size += Current(*build).text.size() + 1;
  }
  std::string out;
  out.reserve(size);
  out += '[';
  bool first = true;
  for (const auto& build : builds) {
    if (!first) {
      out += ',';
    }
    first = false;
    out += Current(*build).text;
  }
  out += ']';
  return out;
}

// Call it after the records are put together and before anything else changes: a later change
// moves the latest counter on, and then entries still in use are dropped too and have to be made
// again.
void BuildRecordTexts::DropUnused() {
  const uint64_t latest = Revision::Latest();
  std::erase_if(_entries, [latest](const auto& entry) { return entry.second.checkedAt != latest; });
}

namespace {

// Reads a member that may be missing; a member of the wrong type is logged and leaves `target` alone.
template <typename T, typename Getter>
void ReadMember(const json::Json& entry, std::string_view key, T& target, Getter get, std::string_view what,
                std::string_view name) {
  // A missing key is normal, as each kind writes only its own members, so it is not logged.
  if (!entry.contains(key)) {
    return;
  }
  if (auto value = get(entry, key)) {
    target = *value;
    return;
  }
  log::Warn("{}: building \"{}\" has \"{}\" of the wrong type, default kept", what, name, key);
}

// A missing axis keeps its initial value, but one unreadable axis rejects the whole position, so a
// stored point is never half applied.
std::optional<hexmap::WorldPos> ReadWorldPos(const json::Json& value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  hexmap::WorldPos pos;
  for (auto [key, target] : {std::pair{"x", &pos.x}, std::pair{"y", &pos.y}, std::pair{"z", &pos.z}}) {
    if (!value.contains(key)) {
      continue;
    }
    // The range test is a negated <= so that NaN, which compares false, is refused along with
    // values such as 1e39.
    auto coordinate = json::GetNumber(value, key);
    // A double outside the float range has no float value; converting it would be undefined.
    if (!coordinate || !(std::fabs(*coordinate) <= std::numeric_limits<float>::max())) {
      return std::nullopt;
    }
    *target = static_cast<float>(*coordinate);
  }
  return pos;
}

// Like ReadMember, but `read` is handed the member's value itself instead of the record and key.
template <typename T, typename Reader>
void ReadObjectMember(const json::Json& entry, std::string_view key, T& target, Reader read, std::string_view what,
                      std::string_view name) {
  if (!entry.contains(key)) {
    return;
  }
  if (auto value = read(entry.at(std::string(key)))) {
    target = *value;
    return;
  }
  log::Warn("{}: building \"{}\" has an unreadable \"{}\", default kept", what, name, key);
}

}  // namespace

// The name is read first because every later message quotes it. Some written members, such as
// "Title", "ColonyLevel" and "StorageLevel", are not read back.
std::optional<SavedBuild> ReadSavedBuild(const json::Json& entry, std::string_view what) {
  if (!entry.is_object()) {
    log::Warn("{}: a building record is not an object, skipped", what);
    return std::nullopt;
  }
  SavedBuild saved;
  auto name = json::GetString(entry, "Name");
  if (!name) {
    log::Warn("{}: a building record has no name, skipped", what);
    return std::nullopt;
  }
  saved.name = *name;
  if (!entry.contains("InResources") || !entry.at("InResources").is_array()) {
    log::Warn("{}: building \"{}\" has no \"InResources\" list, skipped", what, saved.name);
    return std::nullopt;
  }
  // Lets messages about single resources name the building: "save" and "Farm" give "save Farm".
  std::string context = std::string(what) + " " + saved.name;
  saved.inResources = ReadStoredResources(entry.at("InResources"), context);
  // Missing and null both leave `outResources` as none without a message, while an empty array
  // gives an empty list.
  if (entry.contains("OutResources") && !entry.at("OutResources").is_null()) {
    if (entry.at("OutResources").is_array()) {
      saved.outResources = ReadStoredResources(entry.at("OutResources"), context);
    } else {
      log::Warn("{}: building \"{}\" has \"OutResources\" that is not a list, ignored", what, saved.name);
    }
  }

  ReadObjectMember(entry, "EntrancePosition", saved.entrancePosition, hexmap::ReadStoredCell, what, saved.name);
  ReadObjectMember(entry, "Position", saved.position, hexmap::ReadStoredCell, what, saved.name);
  ReadObjectMember(entry, "PositionWorld", saved.positionWorld, ReadWorldPos, what, saved.name);
  if (entry.contains("Positions")) {
    const json::Json& positions = entry.at("Positions");
    if (positions.is_array()) {
      for (const auto& value : positions) {
        // Bad cells are left out one by one, so the list can be shorter than the stored one.
        if (auto cell = hexmap::ReadStoredCell(value)) {
          saved.positions.push_back(*cell);
        } else {
          log::Warn("{}: building \"{}\" has an unreadable cell in \"Positions\", skipped", what, saved.name);
        }
      }
    } else if (!positions.is_null()) {
      log::Warn("{}: building \"{}\" has \"Positions\" that is not a list, read as empty", what, saved.name);
    }
  }

  ReadMember(entry, "CurrentSlots", saved.currentSlots, json::GetInt, what, saved.name);
  // All or nothing, unlike "Positions": capacities belong to slots by index, and leaving one out
  // would shift the rest. [50,"x",150] is read as none, not as [50,150].
  if (entry.contains("SlotCapacity") && !entry.at("SlotCapacity").is_null()) {
    const json::Json& capacity = entry.at("SlotCapacity");
    std::vector<int32_t> slots;
    bool readable = capacity.is_array();
    if (readable) {
      for (const auto& value : capacity) {
        // The range is tested in 64 bits before narrowing, so 3000000000 is refused instead of
        // wrapping. A fraction such as 1.5 is refused too.
        if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX) {
          readable = false;
          break;
        }
        slots.push_back(static_cast<int32_t>(value.get<int64_t>()));
      }
    }
    if (readable) {
      saved.slotCapacity = std::move(slots);
    } else {
      log::Warn("{}: building \"{}\" has an unreadable \"SlotCapacity\", read as none", what, saved.name);
    }
  }
  ReadMember(entry, "PoiStatus", saved.poiStatus, json::GetInt, what, saved.name);
  // Tried for every building whatever its kind; keys that were not written leave the defaults of
  // SavedBuild.
  ReadMember(entry, "Level", saved.level, json::GetInt, what, saved.name);
  ReadMember(entry, "NeedLevelUp", saved.needLevelUp, json::GetBool, what, saved.name);
  ReadMember(entry, "IsHarvestQuest", saved.isHarvestQuest, json::GetBool, what, saved.name);
  ReadMember(entry, "HarvestType", saved.harvestType, json::GetInt, what, saved.name);
  ReadMember(entry, "HarvestTier", saved.harvestTier, json::GetInt, what, saved.name);
  return saved;
}

// Since skipped records leave no gap, an index in the result need not match the index in the
// stored array.
std::vector<SavedBuild> ReadSavedBuilds(const json::Json& entries, std::string_view what) {
  std::vector<SavedBuild> out;
  if (!entries.is_array()) {
    log::Warn("{}: the buildings record is not a list, read as empty", what);
    return out;
  }
  for (const auto& entry : entries) {
    if (auto saved = ReadSavedBuild(entry, what)) {
      out.push_back(std::move(*saved));
    }
  }
  return out;
}

}  // namespace quorvale::economy
