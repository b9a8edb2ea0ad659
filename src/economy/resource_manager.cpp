/*
 * Builds the resource catalogue from JSON text and gives out copies of its records. Loading runs
 * from LoadCatalogue through FromText to Load, which reads records, then recipes, then pools,
 * because the later steps resolve names to records made by the first. One list owns the records;
 * recipes and pools hold plain pointers to them. The creation methods find a record by name, copy
 * it and overwrite the values that belong to one slot. The storage methods change a list that the
 * caller keeps from level to level.
 */
#include "economy/resource_manager.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "base/random.h"
#include "economy/resource_content.h"
#include "platform/data_files.h"

namespace quorvale::economy {

namespace {

constexpr std::string_view kCataloguePath = "content/resources";
constexpr int kPoolCount = 3;

ResourceManager* gInstance = nullptr;

// Skips absent slots and returns the first match. The pointer is mutable although the list is
// const, since a const unique_ptr still gives access to a changeable object; IncreaseCapacity and
// GetStorageResources rely on that.
Resource* FindIn(const ResourceList& resources, std::string_view name) {
  for (const auto& resource : resources) {
    if (resource && resource->Name() == name) {
      return resource.get();
    }
  }
  return nullptr;
}

std::unique_ptr<ResourceManager> Refuse(std::string_view what, const std::string& why, std::string* error) {
  std::string message = fmt::format("Content error in {}: {}", what, why);
  log::Error("{}", message);
  if (error != nullptr) {
    *error = message;
  }
  return nullptr;
}

}  // namespace

ResourceManager::ResourceManager() {
  gInstance = this;
}

ResourceManager::~ResourceManager() {
  // With manager A created before B, destroying A must leave B registered, so only the registered
  // one clears the pointer.
  if (gInstance == this) {
    gInstance = nullptr;
  }
}

ResourceManager* ResourceManager::Instance() {
  return gInstance;
}

std::unique_ptr<ResourceManager> ResourceManager::LoadCatalogue(const platform::DataFiles& files, std::string* error) {
  auto text = files.ReadText(kCataloguePath);
  if (!text) {
    return Refuse(kCataloguePath, "the file is missing", error);
  }
  auto manager = FromText(*text, kCataloguePath, error);
  if (!manager) {
    return nullptr;
  }
  // GetStorageResources fetches its kinds through GetByName, which throws on an unknown name.
  // Checking here turns such a gap into a load error; a catalogue made by FromText alone has not
  // passed this test.
  for (std::string_view required :
       {NAME_ANY_RESOURCE, NAME_STONE, NAME_ALUMINUM, NAME_IRON_CONCRETE, NAME_SIMPLE_COMPONENT, NAME_UNIQUE_COMPONENT,
        NAME_COMPLEX_COMPONENT, NAME_SUPER_COMPONENT}) {
    if (manager->Get(required) == nullptr) {
      return Refuse(kCataloguePath, fmt::format("the resource \"{}\" is missing", required), error);
    }
  }
  return manager;
}

std::unique_ptr<ResourceManager> ResourceManager::FromText(std::string_view text, std::string_view what,
                                                           std::string* error) {
  auto root = json::Parse(text, what);
  if (!root) {
    return Refuse(what, "not readable JSON (see the line above)", error);
  }
  auto manager = std::make_unique<ResourceManager>();
  std::string why;
  if (!manager->Load(*root, why)) {
    return Refuse(what, why, error);
  }
  return manager;
}

bool ResourceManager::Load(const json::Json& root, std::string& error) {
  // The order matters: operator[] on a const JSON object requires the key to exist, so contains
  // has to come first.
  if (!root.is_object() || !root.contains("resources") || !root["resources"].is_array()) {
    error = "expected an object with a \"resources\" array";
    return false;
  }
  const json::Json& entries = root["resources"];
  // Points to the records themselves, not to list slots, so the pointers stay valid while
  // _allResources grows.
  std::unordered_map<std::string, Resource*> byName;
  for (const auto& entry : entries) {
    auto resource = std::make_unique<Resource>();
    if (!ReadAuthoredResource(entry, *resource, error)) {
      return false;
    }
    if (!byName.emplace(resource->Name(), resource.get()).second) {
      error = fmt::format("resource \"{}\" is listed twice", resource->Name());
      return false;
    }
    _allResources.push_back(std::move(resource));
  }

  // Recipes in a second pass: an ingredient may be listed after its product.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first pass added exactly one record per entry, so index i means the same kind in both
    // lists. This holds only if Load starts on an empty manager.
    Resource& product = *_allResources[i];
    const json::Json& entry = entries[i];
    if (!entry.contains("recipe")) {
      continue;
    }
    auto fail = [&](const std::string& why) {
      error = fmt::format("resource \"{}\": recipe: {}", product.Name(), why);
      return false;
    };
    const json::Json& recipe = entry["recipe"];
    if (!recipe.is_array()) {
      return fail("must be an array of {\"resource\": name, \"count\": units}");
    }
    std::vector<const Resource*> ingredients;
    std::vector<int32_t> counts;
    for (const auto& line : recipe) {
      auto name = json::GetString(line, "resource");
      auto count = json::GetInt(line, "count");
      if (!name || !count || *count < 0) {
        return fail("every line needs \"resource\" (a name) and \"count\" (a whole number, 0 or more)");
      }
      auto found = byName.find(*name);
      if (found == byName.end()) {
        return fail(fmt::format("the ingredient \"{}\" is not in the catalogue", *name));
      }
      if (found->second == &product) {
        return fail("a resource cannot be its own ingredient");
      }
      if (std::find(ingredients.begin(), ingredients.end(), found->second) != ingredients.end()) {
        return fail(fmt::format("the ingredient \"{}\" is listed twice", *name));
      }
      ingredients.push_back(found->second);
      counts.push_back(*count);
    }
    // The two lists run in parallel. A recipe of 2 Stone and 3 Wood gives ingredients [Stone,
    // Wood] and counts [2, 3]; an empty recipe array sets both lists empty.
    product.SetIngredientResources(std::move(ingredients));
    product.SetIngredientCounts(std::move(counts));
  }

  if (root.contains("pools")) {
    const json::Json& pools = root["pools"];
    if (!pools.is_array() || pools.size() > kPoolCount) {
      error = "\"pools\" must be an array of at most three arrays of resource names";
      return false;
    }
    std::vector<const Resource*>* targets[kPoolCount] = {&_resources0, &_resources1, &_resources2};
    for (std::size_t p = 0; p < pools.size(); ++p) {
      if (!pools[p].is_array()) {
        error = fmt::format("pool {} must be an array of resource names", p);
        return false;
      }
      for (const auto& name : pools[p]) {
        // A value that is not a string takes the same path as an unknown name, because get would
        // throw on it. Repeats are kept, so a name listed twice takes two indexes in GetRandom's
        // draw.
        auto found = name.is_string() ? byName.find(name.get<std::string>()) : byName.end();
        if (found == byName.end()) {
          error = fmt::format("pool {} names {}, which is not in the catalogue", p, json::Dump(name));
          return false;
        }
        targets[p]->push_back(found->second);
      }
    }
  }
  return true;
}

const Resource* ResourceManager::Get(const Resource* resource) const {
  return resource == nullptr ? nullptr : Get(resource->Name());
}

const Resource* ResourceManager::Get(std::string_view name) const {
  return FindIn(_allResources, name);
}

std::unique_ptr<Resource> ResourceManager::GetByName(std::string_view name, int32_t count, bool visible,
                                                     bool inResource) const {
  const Resource* record = Get(name);
  if (record == nullptr) {
    log::Error("ResourceManager: no resource named \"{}\" in the catalogue", name);
    throw std::runtime_error(fmt::format("no resource named \"{}\" in the catalogue", name));
  }
  // Values not set below, capacity among them, come from the catalogue record.
  auto copy = record->Copy();
  copy->SetInResource(inResource);
  copy->SetCount(count);
  copy->SetVisible(visible);
  copy->SetInfinity(false);
  return copy;
}

std::unique_ptr<Resource> ResourceManager::GetRandom(const std::vector<const Resource*>& resources, int32_t capacity,
                                                     Random& random) const {
  // Must come before the draw: size 0 would ask for the range 0 to -1. With three entries the call
  // is Range(0, 2), which yields index 0 or 1.
  if (resources.empty()) {
    return nullptr;
  }
  // The upper bound excludes the last entry; a one-entry range is empty and gives its lower bound, 0.
  int index = random.Range(0, static_cast<int>(resources.size()) - 1);
  const Resource* chosen = resources[static_cast<std::size_t>(index)];
  if (chosen == nullptr) {
    return nullptr;
  }
  auto copy = chosen->Copy();
  copy->SetInResource(true);
  copy->SetCapacity(capacity);
  return copy;
}

ResourceList ResourceManager::GetGarageResources(Random& random) const {
  ResourceList out;
  // Drawn before the kind, even for an empty pool; changing the order would change what a given
  // random sequence yields.
  int capacity = random.Range(1, 15);
  if (auto resource = GetRandom(_resources0, capacity, random)) {
    out.push_back(std::move(resource));
  }
  return out;
}

// Below level 8 a call applies only that level's own step, so the list must already carry the
// effects of the lower levels. Level 1 on an empty list leaves four hidden components with count 0
// and a visible Stone with 40; level 2 then makes SimpleComponent visible. Repeating a level adds
// no second entry.
ResourceList& ResourceManager::GetStorageResources(ResourceList& resources, int level) const {
  for (std::string_view name :
       {NAME_SIMPLE_COMPONENT, NAME_UNIQUE_COMPONENT, NAME_COMPLEX_COMPONENT, NAME_SUPER_COMPONENT}) {
    if (FindIn(resources, name) == nullptr) {
      resources.push_back(GetByName(name, 0, false, true));
    }
  }
  auto appendIfMissing = [&](std::string_view name, int32_t count) {
    // An entry already there keeps its count, so a stored 12 Stone is not reset to 40.
    if (FindIn(resources, name) == nullptr) {
      resources.push_back(GetByName(name, count, true, true));
    }
  };
  auto show = [&](std::string_view name) {
    if (Resource* resource = FindIn(resources, name)) {
      resource->SetVisible(true);
    }
  };
  switch (level) {
    case 1:
      appendIfMissing(NAME_STONE, 40);
      break;
    case 2:
      show(NAME_SIMPLE_COMPONENT);
      break;
    case 3:
      appendIfMissing(NAME_ALUMINUM, 0);
      break;
    case 4:
      show(NAME_UNIQUE_COMPONENT);
      break;
    case 5:
      appendIfMissing(NAME_IRON_CONCRETE, 0);
      break;
    case 6:
      show(NAME_COMPLEX_COMPONENT);
      break;
    case 7:
      show(NAME_SUPER_COMPONENT);
      break;
    default:
      break;
  }
  // From level 8 on, one more kind doubles its stock room per level; earlier levels' effects live in the stored list.
  constexpr std::string_view kRaisedFromLevel8[] = {
      NAME_STONE,         NAME_SIMPLE_COMPONENT,  NAME_ALUMINUM,       NAME_UNIQUE_COMPONENT,
      NAME_IRON_CONCRETE, NAME_COMPLEX_COMPONENT, NAME_SUPER_COMPONENT};
  if (level >= 8) {
    // Level 8 raises Stone, level 10 the first three kinds, level 14 all seven; the minimum keeps
    // higher levels inside the array. Kinds raised at an earlier level are visited again without
    // effect, because IncreaseCapacity changes only a capacity of 50.
    int kinds = std::min(level - 7, static_cast<int>(std::size(kRaisedFromLevel8)));
    for (int i = 0; i < kinds; ++i) {
      IncreaseCapacity(resources, kRaisedFromLevel8[i]);
    }
  }
  return resources;
}

void ResourceManager::IncreaseCapacity(ResourceList& resources, std::string_view resName) const {
  Resource* resource = FindIn(resources, resName);
  if (resource == nullptr) {
    log::Warn("ResourceManager: cannot raise the capacity of \"{}\", the list has no such entry", resName);
    return;
  }
  // The exact test stops a second doubling: the next call finds 100 and leaves it.
  if (resource->Capacity() == 50) {
    resource->SetCapacity(100);
  }
}

ResourceList ResourceManager::GetSavedResources(const std::vector<std::optional<StoredResource>>& savedResources,
                                                bool inResource) const {
  ResourceList out;
  for (const auto& saved : savedResources) {
    if (!saved) {
      // Kept as an empty slot so that the gap survives. Stored entries Stone, none, an unknown
      // kind and Wood come back as Stone, null, Wood.
      out.push_back(nullptr);
      continue;
    }
    const Resource* record = Get(saved->name);
    if (record == nullptr) {
      log::Warn("ResourceManager: stored resource \"{}\" is not in the catalogue, dropped", saved->name);
      continue;
    }
    // The copy brings the authored values; the setters then replace those a building stores.
    auto copy = record->Copy();
    copy->SetCount(saved->count);
    copy->SetCapacity(saved->capacity);
    copy->SetVisible(saved->visible);
    copy->SetInfinityDate(saved->infinityDate);
    copy->SetInResource(inResource);
    out.push_back(std::move(copy));
  }
  return out;
}

ResourceList ResourceManager::GetSavedResources(const json::Json& savedResources, bool inResource,
                                                std::string_view what) const {
  return GetSavedResources(ReadStoredResources(savedResources, what), inResource);
}

}  // namespace quorvale::economy
