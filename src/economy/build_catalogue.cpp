/*
 * Turns the JSON list of authored buildings into a vector of owned template objects, all or
 * nothing. FromText parses the text and hands the root to the member Load, which picks a class for
 * each entry by its "kind" and lets a TemplateReader copy the entry's members into the new object.
 * The reader keeps its first error and then skips further member reads, so the reading functions
 * run straight through and Load tests the result once per building. LoadLevelTables is a separate
 * step that fills the levelled templates already held, so it has to follow a successful load.
 */
#include "economy/build_catalogue.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/garage_build.h"
#include "economy/house_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/research_center_build.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/storage_level_build.h"
#include "economy/universal_storage_build.h"
#include "platform/data_files.h"

namespace quorvale::economy {

namespace {

constexpr std::string_view kCentralControl = "CentralControl";

// A direction's position in this array is cast straight to hexmap::Direction in ReadBase, so the
// order must follow the values of that enum: "LEFT" is at index 4 and becomes the direction with
// value 4. Reordering would turn entrances without any error.
constexpr std::array<std::string_view, 6> kDirections = {"RIGHT_UP",  "RIGHT", "RIGHT_DOWN",
                                                         "LEFT_DOWN", "LEFT",  "LEFT_UP"};

// Compares the name exactly, case included, and gives null for one that isn't in the table; Load
// turns that null into an "unknown kind" error. A new building class needs a row here, and the
// array's size of 12 raised with it.
std::unique_ptr<Build> MakeKind(std::string_view kind) {
  static const std::array<std::pair<std::string_view, std::function<std::unique_ptr<Build>()>>, 12> kinds = {{
      {"Build", [] { return std::make_unique<Build>(); }},
      {"LevelBuild", [] { return std::make_unique<LevelBuild>(); }},
      {"ColonyBuild", [] { return std::make_unique<ColonyBuild>(); }},
      {"HouseBuild", [] { return std::make_unique<HouseBuild>(); }},
      {"PowerStationBuild", [] { return std::make_unique<PowerStationBuild>(); }},
      {"ResearchCenterBuild", [] { return std::make_unique<ResearchCenterBuild>(); }},
      {"StorageLevelBuild", [] { return std::make_unique<StorageLevelBuild>(); }},
      {"ProductionBuild", [] { return std::make_unique<ProductionBuild>(); }},
      {"StorageBuild", [] { return std::make_unique<StorageBuild>(); }},
      {"UniversalStorageBuild", [] { return std::make_unique<UniversalStorageBuild>(); }},
      {"PoiBuild", [] { return std::make_unique<PoiBuild>(); }},
      {"GarageBuild", [] { return std::make_unique<GarageBuild>(); }},
  }};
  for (const auto& [name, make] : kinds) {
    if (name == kind) {
      return make();
    }
  }
  return nullptr;
}

// Reads one template's members; the first fault stops it with a message naming the building and the member.
class TemplateReader {
 public:
  TemplateReader(const json::Json& entry, std::string_view build, const ResourceManager& resources)
      : _entry(entry), _build(build), _resources(resources) {}

  const std::string& Error() const { return _error; }
  bool Ok() const { return _error.empty(); }

  // Once a message is set, later calls change nothing, so the report names the first fault even
  // when the reading functions run on past it.
  void Fail(std::string_view member, std::string_view why) {
    if (_error.empty()) {
      _error = fmt::format("building \"{}\", member \"{}\": {}", _build, member, why);
    }
  }

  // An absent key is not a fault: `apply` isn't called and the building keeps the value it was
  // constructed with. A key that is present but of the wrong type fails. After an earlier failure
  // no further setter runs.
  template <typename T, typename Getter>
  void Read(std::string_view key, Getter get, const std::function<void(T)>& apply) {
    if (!Ok() || !_entry.contains(key)) {
      return;
    }
    if (auto value = get(_entry, key)) {
      apply(static_cast<T>(*value));
    } else {
      Fail(key, "wrong type");
    }
  }
  void String(std::string_view key, const std::function<void(std::string)>& apply) {
    Read<std::string>(key, json::GetString, apply);
  }
  void Int(std::string_view key, const std::function<void(int32_t)>& apply) { Read<int32_t>(key, json::GetInt, apply); }
  void Float(std::string_view key, const std::function<void(float)>& apply) {
    // Goes through Read as a double so that the range can be tested before narrowing: 1e39 exceeds
    // the largest float, about 3.4e38, and fails, while 1e38 passes.
    Read<double>(key, json::GetNumber, [&](double value) {
      // A double outside the float range has no float value; converting it would be undefined.
      if (std::fabs(value) <= std::numeric_limits<float>::max()) {
        apply(static_cast<float>(value));
      } else {
        Fail(key, "out of the range of a float");
      }
    });
  }
  void Bool(std::string_view key, const std::function<void(bool)>& apply) { Read<bool>(key, json::GetBool, apply); }

  // An object whose keys are level numbers.
  void LevelMap(std::string_view key, const std::function<void(int32_t, const json::Json&)>& apply) {
    if (!Ok() || !_entry.contains(key)) {
      return;
    }
    const json::Json& value = _entry.at(std::string(key));
    if (!value.is_object()) {
      Fail(key, "not an object of levels");
      return;
    }
    for (const auto& [levelKey, item] : value.items()) {
      int32_t level = 0;
      auto [end, error] = std::from_chars(levelKey.data(), levelKey.data() + levelKey.size(), level);
      // The whole key has to be consumed: "12" gives level 12, while "12a" leaves `end` before the
      // final character, "" holds no number, and a value beyond int32_t sets the error.
      if (levelKey.empty() || error != std::errc() || end != levelKey.data() + levelKey.size()) {
        Fail(key, fmt::format("\"{}\" is not a level", levelKey));
        return;
      }
      apply(level, item);
      if (!Ok()) {
        return;
      }
    }
  }
  void StringLevelMap(std::string_view key, std::map<int32_t, std::string>& target) {
    LevelMap(key, [&](int32_t level, const json::Json& item) {
      if (item.is_string()) {
        target[level] = item.get<std::string>();
      } else {
        Fail(key, "a level's value is not a string");
      }
    });
  }
  void IntLevelMap(std::string_view key, std::map<int32_t, int32_t>& target) {
    LevelMap(key, [&](int32_t level, const json::Json& item) {
      // Read at 64 bits and compared before narrowing, so 3000000000 is refused instead of
      // wrapping to a negative number. A value such as 2.0 isn't an integer to the JSON library
      // and fails as well.
      if (item.is_number_integer() && item.get<int64_t>() >= INT32_MIN && item.get<int64_t>() <= INT32_MAX) {
        target[level] = static_cast<int32_t>(item.get<int64_t>());
      } else {
        Fail(key, "a level's value is not an integer");
      }
    });
  }

  // The returned record belongs to the resource manager. Null is returned only after Fail has been
  // called, so a caller just has to stop.
  const Resource* Kind(std::string_view member, const json::Json& item) {
    auto name = item.is_object() ? json::GetString(item, "resource") : std::nullopt;
    if (!name) {
      Fail(member, "an entry has no \"resource\" name");
      return nullptr;
    }
    const Resource* record = _resources.Get(*name);
    if (!record) {
      Fail(member, fmt::format("unknown resource \"{}\"", *name));
    }
    return record;
  }

  // Returns what it had gathered when a fault stops it, so a caller must ask Ok before relying on
  // the list. ReadKind stores even a partial list, because a failed reader makes FromText discard
  // the whole catalogue.
  std::vector<ResourceCount> Counts(std::string_view member, const json::Json& list) {
    std::vector<ResourceCount> out;
    if (!list.is_array()) {
      Fail(member, "not a list");
      return out;
    }
    for (const auto& item : list) {
      const Resource* record = Kind(member, item);
      auto count = item.is_object() ? json::GetInt(item, "count") : std::nullopt;
      if (record && !count) {
        Fail(member, fmt::format("\"{}\" has no integer \"count\"", record->Name()));
      }
      if (!Ok()) {
        return out;
      }
      out.push_back(ResourceCount{record, *count});
    }
    return out;
  }

  // Authored slots: copies of catalogue kinds with their own count, capacity, visibility and unlimited supply.
  ResourceList Slots(std::string_view member, bool inResource) {
    ResourceList out;
    if (!Ok() || !_entry.contains(member)) {
      return out;
    }
    const json::Json& list = _entry.at(std::string(member));
    if (!list.is_array()) {
      Fail(member, "not a list");
      return out;
    }
    for (const auto& item : list) {
      const Resource* record = Kind(member, item);
      if (!record) {
        return out;
      }
      // A second reader treats the slot item as its own entry, which gives it the same rules for
      // absent and wrongly typed members. The outer reader learns of its error only when it is
      // copied over below, as in: building "B", member "inResources": "R": building "B", member
      // "count": wrong type.
      TemplateReader slot(item, _build, _resources);
      int32_t count = 0;
      bool visible = record->Visible();
      // Count and visibility are arguments of GetByName, so they are read before the copy is made;
      // capacity and infinity are set on the copy afterwards. An item without "count" starts at 0,
      // one without "visible" follows the catalogue record.
      slot.Int("count", [&](int32_t value) { count = value; });
      slot.Bool("visible", [&](bool value) { visible = value; });
      auto copy = _resources.GetByName(record->Name(), count, visible, inResource);
      slot.Int("capacity", [&](int32_t value) { copy->SetCapacity(value); });
      slot.Bool("infinity", [&](bool value) { copy->SetInfinity(value); });
      if (!slot.Ok()) {
        Fail(member, fmt::format("\"{}\": {}", record->Name(), slot.Error()));
        return out;
      }
      if (Build::FindResource(out, record->Name())) {
        Fail(member, fmt::format("\"{}\" is listed twice", record->Name()));
        return out;
      }
      out.push_back(std::move(copy));
    }
    return out;
  }

  const json::Json& Entry() const { return _entry; }

 private:
  const json::Json& _entry;
  std::string _build;
  const ResourceManager& _resources;
  std::string _error;
};

// A setter runs only for a key that is present, apart from the two slot lists, which are set in
// every case: a building without "inResources" gets an empty list.
void ReadBase(TemplateReader& reader, Build& build) {
  reader.String("title", [&](std::string v) { build.SetTitle(std::move(v)); });
  reader.String("description", [&](std::string v) { build.SetDescription(std::move(v)); });
  reader.String("sprite", [&](std::string v) { build.SetSprite(std::move(v)); });
  reader.String("icon", [&](std::string v) { build.SetIcon(std::move(v)); });
  reader.String("spriteDescription", [&](std::string v) { build.SetSpriteDescription(std::move(v)); });
  reader.String("spriteTemplate", [&](std::string v) { build.SetSpriteTemplate(std::move(v)); });
  reader.String("descriptionTemplate", [&](std::string v) { build.buildDescriptionTemplate = std::move(v); });
  reader.Float("resourcesViewOffsetY", [&](float v) { build.SetResourcesViewOffsetY(v); });
  reader.Float("buttonInfoOffsetY", [&](float v) { build.SetButtonInfoOffsetY(v); });
  reader.String("entranceDirection", [&](std::string v) {
    for (std::size_t i = 0; i < kDirections.size(); ++i) {
      if (kDirections[i] == v) {
        build.SetEntranceDirection(static_cast<hexmap::Direction>(i));
        return;
      }
    }
    reader.Fail("entranceDirection", fmt::format("\"{}\" is not a direction", v));
  });
  reader.Int("sortingIndex", [&](int32_t v) { build.SetSortingIndex(v); });
  reader.Int("colonyLevel", [&](int32_t v) { build.SetColonyLevel(v); });
  reader.Int("currentSlots", [&](int32_t v) { build.SetCurrentSlots(v); });
  reader.Int("poiStatus", [&](int32_t v) { build.SetPoiStatus(v); });
  ResourceList inputs = reader.Slots("inResources", true);
  ResourceList outputs = reader.Slots("outResources", false);
  build.SetInResources(std::move(inputs));
  build.SetOutResources(std::move(outputs));
}

void ReadLevelled(TemplateReader& reader, LevelBuild& build) {
  reader.String("baseSprite", [&](std::string v) { build.SetBaseSprite(std::move(v)); });
  reader.Int("level", [&](int32_t v) { build.SetLevel(v); });
  reader.Int("baseBuildLevel", [&](int32_t v) { build.SetBaseBuildLevel(v); });
  std::map<int32_t, std::string> sprites;
  std::map<int32_t, std::string> templates;
  reader.StringLevelMap("levelSprites", sprites);
  reader.StringLevelMap("levelTemplates", templates);
  build.SetLevelSprites(std::move(sprites));
  build.SetLevelTemplate(std::move(templates));
}

// The tests are separate ifs, not alternatives, so an object gets the members of each tested class
// it is or derives from. A building class added with members of its own needs a block here; a key
// that no block asks for is passed over without an error.
void ReadKind(TemplateReader& reader, Build& build, const ResourceManager& resources) {
  ReadBase(reader, build);
  if (auto* levelled = dynamic_cast<LevelBuild*>(&build)) {
    ReadLevelled(reader, *levelled);
  }
  if (auto* colony = dynamic_cast<ColonyBuild*>(&build)) {
    reader.Bool("useElectricity", [&](bool v) { colony->SetUseElectricity(v); });
  }
  if (auto* house = dynamic_cast<HouseBuild*>(&build)) {
    reader.Int("levelUpResourceIncrease", [&](int32_t v) { house->SetLevelUpResourceIncrease(v); });
  }
  if (auto* station = dynamic_cast<PowerStationBuild*>(&build)) {
    reader.Int("levelUpResourceIncrease", [&](int32_t v) { station->SetLevelUpResourceIncrease(v); });
  }
  if (auto* research = dynamic_cast<ResearchCenterBuild*>(&build)) {
    std::map<int32_t, int32_t> banks;
    reader.IntLevelMap("levelBanks", banks);
    research->SetLevelBanks(std::move(banks));
  }
  if (auto* production = dynamic_cast<ProductionBuild*>(&build)) {
    std::vector<IngredientPrice> prices;
    // Read handles single values only, so the tests for an earlier failure and for an absent key
    // are repeated by hand for this list. Without "ingredientPrices" the building gets an empty
    // price list.
    if (reader.Ok() && reader.Entry().contains("ingredientPrices")) {
      const json::Json& list = reader.Entry().at("ingredientPrices");
      if (!list.is_array()) {
        reader.Fail("ingredientPrices", "not a list");
      } else {
        for (const auto& item : list) {
          const Resource* record = reader.Kind("ingredientPrices", item);
          if (!record) {
            break;
          }
          auto hour = json::GetInt(item, "priceHour");
          auto day = json::GetInt(item, "priceDay");
          if (!hour || !day) {
            reader.Fail("ingredientPrices", fmt::format("\"{}\" needs integer priceHour and priceDay", record->Name()));
            break;
          }
          prices.push_back(IngredientPrice{record, *hour, *day});
        }
      }
    }
    production->SetIngredientPrices(std::move(prices));
  }
  if (auto* universal = dynamic_cast<UniversalStorageBuild*>(&build)) {
    reader.Int("maxSlots", [&](int32_t v) { universal->maxSlots = v; });
    reader.IntLevelMap("slotPrice", universal->slotPrice);
    reader.IntLevelMap("extensionPrice", universal->extensionPrice);
    universal->anyResource = resources.Get(ResourceManager::NAME_ANY_RESOURCE);
    if (reader.Ok() && !universal->anyResource) {
      reader.Fail("kind", "the catalogue has no \"AnyResource\" for free slots");
    }
  }
  if (auto* poi = dynamic_cast<PoiBuild*>(&build)) {
    // Counts reports through the same reader, and LevelMap tests that reader after each level, so
    // a bad reward list ends the walk over the levels too.
    reader.LevelMap("rewards", [&](int32_t level, const json::Json& list) {
      poi->rewards[level] = reader.Counts("rewards", list);
    });
    reader.StringLevelMap("levelDescription", poi->levelDescription);
    reader.String("descriptionEndTemplate", [&](std::string v) { poi->buildDescriptionEndTemplate = std::move(v); });
    std::map<int32_t, std::string> icons;
    reader.StringLevelMap("iconSprites", icons);
    poi->SetIconSprites(std::move(icons));
    if (reader.Ok() && reader.Entry().contains("endResources")) {
      const json::Json& list = reader.Entry().at("endResources");
      if (!list.is_array()) {
        reader.Fail("endResources", "not a list");
      } else {
        for (const auto& item : list) {
          const Resource* record = reader.Kind("endResources", item);
          if (!record) {
            break;
          }
          // Three outcomes are kept apart: an absent key gives an optional holding false, a bool
          // gives its value, and anything else gives an empty optional. The test below asks
          // whether a value is present, so "infinity": false passes.
          auto infinity = item.contains("infinity") ? json::GetBool(item, "infinity") : std::optional<bool>(false);
          if (!infinity) {
            reader.Fail("endResources", fmt::format("\"{}\" has a non-bool \"infinity\"", record->Name()));
            break;
          }
          poi->endResources.push_back(PoiEndResource{record, *infinity});
        }
      }
    }
  }
  if (auto* garage = dynamic_cast<GarageBuild*>(&build)) {
    reader.Bool("isHarvestQuest", [&](bool v) { garage->SetIsHarvestQuest(v); });
    reader.String("harvestType", [&](std::string v) {
      auto type = ParseResourceType(v);
      if (type) {
        garage->SetHarvestType(*type);
      } else {
        reader.Fail("harvestType", fmt::format("\"{}\" is not a resource type", v));
      }
    });
    reader.Int("harvestTier", [&](int32_t v) { garage->SetHarvestTier(v); });
  }
}

}  // namespace

// `resources` is kept by address and must outlive the catalogue. The services' globals are wired
// later through SetGlobalResources; buildings are given the address of `_services`, so the change
// reaches them without a new SetServices call.
BuildCatalogue::BuildCatalogue(const ResourceManager& resources) {
  _services.resources = &resources;
}

std::unique_ptr<BuildCatalogue> BuildCatalogue::Load(const platform::DataFiles& files, const ResourceManager& resources,
                                                     std::string* error) {
  constexpr std::string_view path = "content/builds";
  auto text = files.ReadText(path);
  if (!text) {
    std::string message = fmt::format("{}: the building templates are missing", path);
    log::Error("{}", message);
    if (error) {
      *error = message;
    }
    return nullptr;
  }
  return FromText(*text, path, resources, error);
}

std::unique_ptr<BuildCatalogue> BuildCatalogue::FromText(std::string_view text, std::string_view what,
                                                         const ResourceManager& resources, std::string* error) {
  std::string message;
  auto root = json::Parse(text, what);
  // Made on the heap before any building is read, since each template receives the address of its
  // `_services`. Returning the unique_ptr moves only the pointer and leaves that address valid.
  auto catalogue = std::make_unique<BuildCatalogue>(resources);
  if (!root) {
    message = "unreadable JSON";
  } else {
    // The returned bool isn't used: an empty message is what marks success. Every failing path in
    // the member Load must therefore set a text, or a half-filled catalogue would be returned as
    // good.
    catalogue->Load(*root, message);
  }
  if (message.empty()) {
    return catalogue;
  }
  message = fmt::format("{}: {}", what, message);
  log::Error("{}", message);
  if (error) {
    *error = message;
  }
  return nullptr;
}

bool BuildCatalogue::Load(const json::Json& root, std::string& error) {
  if (!root.is_object() || !root.contains("builds") || !root.at("builds").is_array()) {
    error = "the top level needs a \"builds\" list";
    return false;
  }
  std::set<std::string, std::less<>> names;
  for (const auto& entry : root.at("builds")) {
    auto name = entry.is_object() ? json::GetString(entry, "name") : std::nullopt;
    if (!name || name->empty()) {
      // The count of finished buildings equals the index of this entry, as every earlier entry was
      // either added or ended the load: a nameless third entry is reported as building 2.
      error = fmt::format("building {}: no \"name\"", _allBuilds.size());
      return false;
    }
    // Find and IndexOf return the first match, so a second template with the same name could never
    // be reached through them.
    if (!names.insert(*name).second) {
      error = fmt::format("building \"{}\": listed twice", *name);
      return false;
    }
    auto kindName = json::GetString(entry, "kind");
    std::unique_ptr<Build> build = kindName ? MakeKind(*kindName) : nullptr;
    if (!build) {
      error = fmt::format("building \"{}\", member \"kind\": {}", *name,
                          kindName ? fmt::format("unknown kind \"{}\"", *kindName) : std::string("missing"));
      return false;
    }
    build->SetName(*name);
    build->SetServices(&_services);
    TemplateReader reader(entry, *name, *_services.resources);
    ReadKind(reader, *build, *_services.resources);
    if (!reader.Ok()) {
      error = reader.Error();
      return false;
    }
    _allBuilds.push_back(std::move(build));
  }
  // Stored buildings are placed in catalogue order, and every colony gate reads the central control's level.
  int central = IndexOf(kCentralControl);
  // IndexOf gives -1 when there is no central control, which is accepted, and 0 when it is first;
  // only 1 and above break the order.
  if (central > 0) {
    error = fmt::format("building \"{}\" must come first", kCentralControl);
    return false;
  }
  return true;
}

// A table that doesn't load is left out of the count and doesn't stop the loop. Templates that
// aren't LevelBuild are not counted either, so the result is to be compared with the number of
// levelled templates, not with the size of AllBuilds.
int BuildCatalogue::LoadLevelTables(const platform::DataFiles& files) {
  int loaded = 0;
  for (const auto& build : _allBuilds) {
    if (auto* levelled = dynamic_cast<LevelBuild*>(build.get())) {
      if (LoadLevelTable(*levelled, files, *_services.resources)) {
        ++loaded;
      }
    }
  }
  return loaded;
}

Build* BuildCatalogue::Find(std::string_view name) const {
  for (const auto& build : _allBuilds) {
    if (build->Name() == name) {
      return build.get();
    }
  }
  return nullptr;
}

// The index is the building's place in the authored order, by which the controller sorts saved
// records; the -1 of an unknown name puts it first in such a sort.
int BuildCatalogue::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < _allBuilds.size(); ++i) {
    if (_allBuilds[i]->Name() == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace quorvale::economy
