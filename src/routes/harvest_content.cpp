// content/vehicles.json, the vehicle catalogue:
//
//   {"harvests": [
//     {"name": "Liquid", "title": "Harvest/Liquid", "description": "Harvest/LiquidDescription", "type": "LIQUID",
//      "level": 1, "tier": 1, "colonists": 1,
//      "tiers": [{"name": "Tanker", "profileLevel": 1, "sprite": "art/vehicles/liquid/tier1.png",
//                 "sprites": ["…_right_up.png", "…_right.png", "…_right_down.png", "…_left_down.png", "…_left.png",
//                             "…_left_up.png"],
//                 "priceResources": ["IronIngot", "SimpleComponent"], "priceCounts": [20, 2]}]}]}
//
// Required: name (unique), title and description (terms), type (LIQUID, SOLID, LOOSE or ALL), and at least one tier
// with its name, sprite and six direction sprites in neighbour order. Optional: level (1 to 5, default 1), tier
// (default 1, within the tiers) and colonists (default 1): the values every copy starts with; a tier's profileLevel
// (default 1) and its price, resource names of the catalogue paired index by index with positive counts (default
// none; both lists the same length, no name twice). Liquid, Solid and Loose must exist, and each of LIQUID, SOLID and
// LOOSE has at most one record with colonists 1, the one a grant of that type copies.
//
// Save/HarvestLevels.json, the level table: {"<level + 5 × (tier − 1)>": {"Speed": 1.0, "RotateTime": 0.3,
// "LoadingSpeed": 2.0, "Capacity": 5, "Price": [{"Resource": {"Name": "Stone"}, "Count": 10}]}}, every member
// required. Speed is positive, the two times zero or more, capacities and counts positive.
#include "routes/harvest_content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/resource_type.h"
#include "platform/data_files.h"

namespace quorvale::routes {

namespace {

using json::Json;

// Logs the message and, if the caller passed an `error`, hands over the same line. Returning
// nullopt lets a function with any optional result report and leave in one statement.
std::nullopt_t Fail(std::string_view file, std::string_view reason, std::string* error) {
  std::string line = fmt::format("{}: {}", file, reason);
  log::Error("{}", line);
  if (error != nullptr) {
    *error = std::move(line);
  }
  return std::nullopt;
}

// Both bounds are inclusive. `words` is only a view, so the text behind it must outlive the rule;
// it completes the phrase "must be …" in the messages.
struct IntRule {
  int32_t min;
  int32_t max;
  std::string_view words;
};

constexpr IntRule POSITIVE{1, std::numeric_limits<int32_t>::max(), "a positive integer"};
// Used for profileLevel and colonists, where 0 is a valid authored value.
constexpr IntRule NON_NEGATIVE{0, std::numeric_limits<int32_t>::max(), "a non-negative integer"};
constexpr IntRule LEVEL_IN_TIER{1, Harvest::LEVELS_PER_TIER, "an integer from 1 to 5"};

// An empty value fails just like one outside the bounds, so callers need a single check and a
// single message for both cases.
bool InRange(const std::optional<int32_t>& value, const IntRule& rule) {
  return value && *value >= rule.min && *value <= rule.max;
}

// Accepts JSON integers that fit 32 bits and gives nullopt for everything else, including numbers
// written with a fraction such as 2.0, which the JSON library stores as floating point.
std::optional<int32_t> IntValue(const Json& value) {
  // Unsigned comes first because is_number_integer() is true for unsigned values as well. Read as
  // int64_t, 18446744073709551615 would turn into −1 and pass the range test; here it is compared
  // unsigned and refused, as is 2147483648.
  if (value.is_number_unsigned()) {
    const auto wide = value.get<uint64_t>();
    return wide <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::optional(static_cast<int32_t>(wide))
               : std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto wide = value.get<int64_t>();
    return wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max()
               ? std::optional(static_cast<int32_t>(wide))
               : std::nullopt;
  }
  return std::nullopt;
}

// The static array gives loops over an optional list something to refer to when the member is
// absent. It lives until the program ends, so the returned reference stays valid.
const Json& EmptyList() {
  static const Json empty = Json::array();
  return empty;
}

// A member left out keeps `target`; one that is there must follow the rule. False with `problem` set otherwise.
bool ReadOptionalInt(const Json& entry, std::string_view key, const IntRule& rule, int32_t& target,
                     std::string& problem) {
  // Only true absence keeps the default. A member that is present, even as null, goes on to the
  // check.
  if (!entry.contains(key)) {
    return true;
  }
  const auto value = json::GetInt(entry, key);
  if (!InRange(value, rule)) {
    problem = fmt::format("\"{}\" must be {}", key, rule.words);
    return false;
  }
  target = *value;
  return true;
}

// An empty text is refused like an absent one. `target` is written only on success.
bool ReadText(const Json& entry, std::string_view key, std::string& target, std::string& problem) {
  const auto value = json::GetString(entry, key);
  if (!value || value->empty()) {
    problem = fmt::format("\"{}\" must be a non-empty text", key);
    return false;
  }
  target = *value;
  return true;
}

// Seconds and speeds come as JSON numbers; a value beyond the float range has no float to become.
bool ReadFloat(const Json& entry, std::string_view key, bool positive, float& target, std::string& problem) {
  const auto value = json::GetNumber(entry, key);
  const bool inRange = value && std::isfinite(*value) && std::fabs(*value) <= std::numeric_limits<float>::max();
  // Checked after narrowing: a tiny positive double becomes a float speed of 0.
  const float narrowed = inRange ? static_cast<float>(*value) : 0.0F;
  // The sign rule looks at the narrowed value: 1e-60 becomes 0, which fails as a speed but passes
  // as a time.
  if (!inRange || (positive ? !(narrowed > 0.0F) : narrowed < 0.0F)) {
    problem = fmt::format("\"{}\" must be {}", key, positive ? "a positive number" : "a number of zero or more");
    return false;
  }
  target = narrowed;
  return true;
}

// Null means either absent or not a list; a caller that must tell the two apart asks contains()
// first. The pointer refers into `entry` and is valid only as long as that document is.
const Json* ArrayMember(const Json& entry, std::string_view key) {
  const auto found = entry.find(key);
  return found != entry.end() && found->is_array() ? &*found : nullptr;
}

// Appends to two parallel lists in which position i of the names belongs to position i of the
// counts, so `tier` must arrive with both empty. With neither member present both stay empty, and
// the tier has no price.
bool ReadTierPrice(const Json& entry, const economy::ResourceManager& resources, HarvestTier& tier,
                   std::string& problem) {
  const bool hasResources = entry.contains("priceResources");
  const Json* names = ArrayMember(entry, "priceResources");
  if (hasResources && names == nullptr) {
    problem = "\"priceResources\" must be a list of resource names";
    return false;
  }
  std::set<std::string> seen;
  for (const Json& name : names ? *names : EmptyList()) {
    if (!name.is_string()) {
      problem = "\"priceResources\" must be a list of resource names";
      return false;
    }
    const auto& text = name.get_ref<const std::string&>();
    // The tier stores the catalogue's own pointer, not a copy of the resource, so the resource
    // manager's records must outlive the tier.
    const economy::Resource* resource = resources.Get(text);
    if (resource == nullptr) {
      problem = fmt::format("\"priceResources\" names \"{}\", which is not in the resource catalogue", text);
      return false;
    }
    // insert() reports false in `second` when the name is already in the set.
    if (!seen.insert(text).second) {
      problem = fmt::format("\"priceResources\" names \"{}\" twice", text);
      return false;
    }
    tier.PriceResources.push_back(resource);
  }

  const bool hasCounts = entry.contains("priceCounts");
  const Json* counts = ArrayMember(entry, "priceCounts");
  if (hasCounts && counts == nullptr) {
    problem = "\"priceCounts\" must be a list of positive integers";
    return false;
  }
  for (const Json& count : counts ? *counts : EmptyList()) {
    const auto value = IntValue(count);
    if (!InRange(value, POSITIVE)) {
      problem = "\"priceCounts\" must be a list of positive integers";
      return false;
    }
    tier.PriceCounts.push_back(*value);
  }
  // This also catches a list given without its partner: two names and no "priceCounts" are
  // reported as lengths 2 and 0.
  if (tier.PriceResources.size() != tier.PriceCounts.size()) {
    problem = fmt::format("\"priceResources\" and \"priceCounts\" must have the same length, not {} and {}",
                          tier.PriceResources.size(), tier.PriceCounts.size());
    return false;
  }
  return true;
}

// On failure `tier` may be partly filled and must be dropped. The problem text does not say which
// tier it is about; ReadRecord puts the number in front.
bool ReadTier(const Json& entry, const economy::ResourceManager& resources, HarvestTier& tier, std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return false;
  }
  if (!ReadText(entry, "name", tier.Name, problem) ||
      !ReadOptionalInt(entry, "profileLevel", NON_NEGATIVE, tier.ProfileLevel, problem) ||
      !ReadText(entry, "sprite", tier.Sprite, problem)) {
    return false;
  }
  const Json* sprites = ArrayMember(entry, "sprites");
  // The three tests depend on their order: the pointer is checked before it is used. The length
  // test keeps the indexes of the copying loop below inside the list, and the element test ensures
  // that get<std::string>() there meets only strings, since it throws on other types.
  if (sprites == nullptr || sprites->size() != tier.Sprites.size() ||
      !std::all_of(sprites->begin(), sprites->end(),
                   [](const Json& path) { return path.is_string() && !path.get_ref<const std::string&>().empty(); })) {
    problem = "\"sprites\" must be six non-empty texts (right up, right, right down, left down, left, left up)";
    return false;
  }
  for (std::size_t i = 0; i < tier.Sprites.size(); ++i) {
    tier.Sprites[i] = (*sprites)[i].get<std::string>();
  }
  return ReadTierPrice(entry, resources, tier, problem);
}

// Everything of one record but its name, which the caller has read and checked.
bool ReadRecord(const Json& entry, const economy::ResourceManager& resources, Harvest& harvest, std::string& problem) {
  std::string title;
  std::string description;
  if (!ReadText(entry, "title", title, problem) || !ReadText(entry, "description", description, problem)) {
    return false;
  }
  harvest.SetTitle(std::move(title));
  harvest.SetDescription(std::move(description));

  const auto typeName = json::GetString(entry, "type");
  // An absent type and an unknown type name both end as nullopt and share one message.
  const auto type = typeName ? economy::ParseResourceType(*typeName) : std::nullopt;
  if (!type) {
    problem = "\"type\" must be LIQUID, SOLID, LOOSE or ALL";
    return false;
  }
  harvest.SetType(*type);

  const Json* tierEntries = ArrayMember(entry, "tiers");
  if (tierEntries == nullptr || tierEntries->empty()) {
    problem = "\"tiers\" must be a non-empty list";
    return false;
  }
  // The tiers are held by shared pointer because copies of the vehicle refer to the same list, so
  // a change to a tier's Enabled reaches all holders of that list.
  auto tiers = std::make_shared<std::vector<HarvestTier>>();
  for (const Json& tierEntry : *tierEntries) {
    HarvestTier tier;
    if (!ReadTier(tierEntry, resources, tier, problem)) {
      // The failing tier has not been added yet, so size() + 1 is its position counted from 1: a
      // problem in the second tier reads "tier 2: …".
      problem = fmt::format("tier {}: {}", tiers->size() + 1, problem);
      return false;
    }
    tiers->push_back(std::move(tier));
  }

  int32_t level = 1;
  int32_t tier = 1;
  int32_t colonists = 1;
  // The upper bound of "tier" is the number of tiers just read, which is why the tiers are parsed
  // first. The text needs a named variable because the rule below keeps only a view of it; a
  // temporary would be gone before the message is built.
  const std::string tierWords = fmt::format("an integer from 1 to {}, the number of tiers", tiers->size());
  const IntRule tierRule{1, static_cast<int32_t>(tiers->size()), tierWords};
  if (!ReadOptionalInt(entry, "level", LEVEL_IN_TIER, level, problem) ||
      !ReadOptionalInt(entry, "tier", tierRule, tier, problem) ||
      !ReadOptionalInt(entry, "colonists", NON_NEGATIVE, colonists, problem)) {
    return false;
  }
  harvest.SetTier(tier);
  // LEVEL_IN_TIER has limited the level to 5, so SetLevel cannot roll over here and change the
  // tier set just before.
  harvest.SetLevel(level);
  harvest.SetColonists(colonists);
  harvest.SetTiers(std::move(tiers));
  return true;
}

// The level-table key as the game writes it: decimal, no sign, no leading zero.
std::optional<int32_t> ReadKey(const std::string& key) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
  // Parsing must consume the whole key, which refuses "12a", and printing the number must give the
  // key back, which refuses "007" since 7 prints as "7". Zero, negative and overflowing numbers
  // fail too. As each number has one accepted spelling, two different keys cannot claim the same
  // level.
  if (error != std::errc() || end != key.data() + key.size() || value < 1 || std::to_string(value) != key) {
    return std::nullopt;
  }
  return value;
}

bool ReadLevelPrice(const Json& entry, const economy::ResourceManager& resources, HarvestLevel& level,
                    std::string& problem) {
  const Json* price = ArrayMember(entry, "Price");
  if (price == nullptr) {
    problem = "\"Price\" must be a list";
    return false;
  }
  for (const Json& line : *price) {
    // The member is looked up only on an object. A line that is not an object, lacks "Resource" or
    // has no name text in it falls through to the same message below.
    const auto resourceMember = line.is_object() ? line.find("Resource") : line.end();
    const auto name =
        line.is_object() && resourceMember != line.end() ? json::GetString(*resourceMember, "Name") : std::nullopt;
    if (!name) {
      problem = "a \"Price\" entry must be {\"Resource\": {\"Name\": name}, \"Count\": count}";
      return false;
    }
    const economy::Resource* resource = resources.Get(*name);
    if (resource == nullptr) {
      problem = fmt::format("\"Price\" names \"{}\", which is not in the resource catalogue", *name);
      return false;
    }
    const auto count = json::GetInt(line, "Count");
    if (!InRange(count, POSITIVE)) {
      problem = fmt::format("the \"Price\" entry of \"{}\" must have a positive integer \"Count\"", *name);
      return false;
    }
    // Lines keep the file's order, and a resource named in two of them stays as two separate
    // entries.
    level.Price.push_back({resource, *count});
  }
  return true;
}

// Unlike a tier's optional members, nothing here falls back to the defaults of HarvestLevel: a
// member that cannot be read fails the level. The caller adds the level number to the problem
// text.
bool ReadLevel(const Json& entry, const economy::ResourceManager& resources, HarvestLevel& level,
               std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return false;
  }
  if (!ReadFloat(entry, "Speed", true, level.Speed, problem) ||
      !ReadFloat(entry, "RotateTime", false, level.RotateTime, problem) ||
      !ReadFloat(entry, "LoadingSpeed", false, level.LoadingSpeed, problem)) {
    return false;
  }
  const auto capacity = json::GetInt(entry, "Capacity");
  if (!InRange(capacity, POSITIVE)) {
    problem = "\"Capacity\" must be a positive integer";
    return false;
  }
  level.Capacity = *capacity;
  return ReadLevelPrice(entry, resources, level, problem);
}

}  // namespace

// All or nothing: the first problem ends the parse with nullopt, and the records read so far are
// released with the local list. Records are read one by one in file order, then two checks run
// over the finished list, as they concern records in relation to each other.
std::optional<HarvestList> ParseHarvestCatalogue(std::string_view text, const economy::ResourceManager& resources,
                                                 std::string* error) {
  const auto fail = [error](std::string_view reason) { return Fail(HARVEST_CATALOGUE_FILE, reason, error); };
  const auto parsed = json::Parse(text, HARVEST_CATALOGUE_FILE);
  if (!parsed || !parsed->is_object()) {
    return fail("not a JSON object");
  }
  const Json* entries = ArrayMember(*parsed, "harvests");
  if (entries == nullptr || entries->empty()) {
    return fail("\"harvests\" must be a non-empty list");
  }
  HarvestList catalogue;
  for (const Json& entry : *entries) {
    if (!entry.is_object()) {
      // Without a name yet, the record is identified by its position from 1; each earlier record
      // has been added, so size() + 1 is correct. Later messages quote the name instead.
      return fail(fmt::format("record {} is not an object", catalogue.size() + 1));
    }
    const auto name = json::GetString(entry, "name");
    if (!name || name->empty()) {
      return fail(fmt::format("record {} lacks a non-empty text \"name\"", catalogue.size() + 1));
    }
    if (std::any_of(catalogue.begin(), catalogue.end(), [&](const auto& other) { return other->Name() == *name; })) {
      return fail(fmt::format("record \"{}\" is listed twice", *name));
    }
    auto harvest = std::make_unique<Harvest>();
    harvest->SetName(*name);
    std::string problem;
    if (!ReadRecord(entry, resources, *harvest, problem)) {
      return fail(fmt::format("record \"{}\": {}", *name, problem));
    }
    catalogue.push_back(std::move(harvest));
  }

  // Holds the first record found for each type that a grant would copy. Records of type ALL or
  // with colonists other than 1 do not take part, so LIQUID records with colonists 1 and 2 may
  // coexist, while two with colonists 1 are refused.
  std::map<economy::ResourceType, const Harvest*> granted;
  for (const auto& harvest : catalogue) {
    if (harvest->Type() == economy::ResourceType::ALL || harvest->Colonists() != 1) {
      continue;
    }
    // When the type is already taken, emplace() leaves the map alone and `at` points to the
    // earlier record, so the message can name both.
    const auto [at, added] = granted.emplace(harvest->Type(), harvest.get());
    if (!added) {
      return fail(
          fmt::format("records \"{}\" and \"{}\" are both {} with colonists 1; a granted vehicle of a type "
                      "copies the one such record",
                      at->second->Name(), harvest->Name(), economy::ResourceTypeName(harvest->Type())));
    }
  }
  // The comparison is by name alone; the type of the record found is not looked at.
  for (std::string_view required : {Harvest::NAME_LIQUID, Harvest::NAME_SOLID, Harvest::NAME_LOOSE}) {
    if (std::none_of(catalogue.begin(), catalogue.end(),
                     [&](const auto& harvest) { return harvest->Name() == required; })) {
      return fail(fmt::format("record \"{}\" is missing; a new game starts with it", required));
    }
  }
  // The list moves into the optional; its unique pointers could not be copied.
  return catalogue;
}

// A missing catalogue file is a failure for the caller to handle, whereas LoadHarvestLevels
// carries on with an empty table.
std::optional<HarvestList> LoadHarvestCatalogue(const platform::DataFiles& files,
                                                const economy::ResourceManager& resources, std::string* error) {
  const auto text = files.ReadText(HARVEST_CATALOGUE_FILE);
  if (!text) {
    return Fail(HARVEST_CATALOGUE_FILE, "missing", error);
  }
  return ParseHarvestCatalogue(*text, resources, error);
}

// Stops at the first bad key or level and returns no partial table. An empty JSON object is
// accepted and gives an empty table.
std::optional<HarvestLevelTable> ParseHarvestLevels(std::string_view text, const economy::ResourceManager& resources,
                                                    std::string* error) {
  const auto parsed = json::Parse(text, HARVEST_LEVELS_FILE);
  if (!parsed || !parsed->is_object()) {
    return Fail(HARVEST_LEVELS_FILE, "not a JSON object", error);
  }
  HarvestLevelTable table;
  for (const auto& [key, entry] : parsed->items()) {
    const auto number = ReadKey(key);
    if (!number) {
      return Fail(HARVEST_LEVELS_FILE,
                  fmt::format("key \"{}\" is not a level number (level + 5 × (tier − 1), from 1)", key), error);
    }
    HarvestLevel level;
    std::string problem;
    if (!ReadLevel(entry, resources, level, problem)) {
      return Fail(HARVEST_LEVELS_FILE, fmt::format("level {}: {}", *number, problem), error);
    }
    // Gaps between level numbers are not refused; a vehicle at a number the table lacks uses the
    // default values.
    table.emplace(*number, std::move(level));
  }
  return table;
}

// Does not report failure to the caller: a missing or unreadable file gives an empty table. For an
// unreadable one the log holds two lines, the exact reason from the parser and then the
// consequence written here.
HarvestLevelTable LoadHarvestLevels(const platform::DataFiles& files, const economy::ResourceManager& resources) {
  const auto text = files.ReadText(HARVEST_LEVELS_FILE);
  if (!text) {
    log::Error("{}: missing; every vehicle drives on the default values", HARVEST_LEVELS_FILE);
    return {};
  }
  auto table = ParseHarvestLevels(*text, resources);
  if (!table) {
    log::Error("{}: unreadable; every vehicle drives on the default values", HARVEST_LEVELS_FILE);
    return {};
  }
  // Without the move, returning the dereferenced optional would copy the whole table with its
  // price lists.
  return std::move(*table);
}

}  // namespace quorvale::routes
