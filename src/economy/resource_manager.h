#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "economy/resource.h"
#include "economy/resource_json.h"

namespace quorvale {
class Random;
}
namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::economy {

// The resource catalogue: one authored record per kind, names unique, immutable during play. Buildings never hold
// these records, only the copies made here.
class ResourceManager {
 public:
  static constexpr std::string_view NAME_ANY_RESOURCE = "AnyResource";
  static constexpr std::string_view NAME_STONE = "Stone";
  static constexpr std::string_view NAME_ALUMINUM = "Aluminum";
  static constexpr std::string_view NAME_IRON_CONCRETE = "IronConcrete";
  static constexpr std::string_view NAME_IRON_ORE = "IronOre";
  static constexpr std::string_view NAME_WOOD = "Wood";
  static constexpr std::string_view NAME_OIL = "Oil";
  static constexpr std::string_view NAME_DIESEL = "Diesel";
  static constexpr std::string_view NAME_SIMPLE_COMPONENT = "SimpleComponent";
  static constexpr std::string_view NAME_COMPLEX_COMPONENT = "ComplexComponent";
  static constexpr std::string_view NAME_UNIQUE_COMPONENT = "UniqueComponent";
  static constexpr std::string_view NAME_SUPER_COMPONENT = "SuperComponent";

  // An empty catalogue; the loaders below fill one.
  ResourceManager();
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // The manager created last and still alive, or null.
  static ResourceManager* Instance();

  // Reads "content/resources". Beyond what FromText checks, the kinds the catalogue operations name (the universal
  // storage's "AnyResource" and the central storage's stock) must exist. Null on a content error, which is logged
  // and also written to `error` when given; the game cannot start without a catalogue.
  static std::unique_ptr<ResourceManager> LoadCatalogue(const platform::DataFiles& files, std::string* error = nullptr);
  // A catalogue from content text: {"resources": [...], "pools": [[names], [names], [names]]}. Refuses malformed
  // JSON, entries of the wrong shape, repeated names, and recipes naming an unknown, repeated or the same kind.
  static std::unique_ptr<ResourceManager> FromText(std::string_view text, std::string_view what,
                                                   std::string* error = nullptr);

  const ResourceList& AllResources() const { return _allResources; }
  // Pool 0 is what a garage hands out; pools 1 and 2 are authored but read by nothing yet.
  const std::vector<const Resource*>& Resources0() const { return _resources0; }
  const std::vector<const Resource*>& Resources1() const { return _resources1; }
  const std::vector<const Resource*>& Resources2() const { return _resources2; }

  // The catalogue record of the same name; null for null or a name the catalogue lacks.
  const Resource* Get(const Resource* resource) const;
  const Resource* Get(std::string_view name) const;

  // A new copy of the catalogue record `name`, with the given count and visibility, the given slot role and no
  // unlimited output. A name the catalogue lacks is a data error: logged, and std::runtime_error is thrown.
  std::unique_ptr<Resource> GetByName(std::string_view name, int32_t count, bool visible, bool inResource) const;

  // A copy of a random entry as an input of the given capacity. The last entry of a list longer than one is never
  // drawn. Null for an empty list.
  std::unique_ptr<Resource> GetRandom(const std::vector<const Resource*>& resources, int32_t capacity,
                                      Random& random) const;
  // What a garage offers: one random pool-0 kind with a capacity from 1 to 14. Empty when the pool is empty.
  ResourceList GetGarageResources(Random& random) const;

  // Completes the central storage's stock for a storage level and returns the same list.
  ResourceList& GetStorageResources(ResourceList& resources, int level) const;
  // The entry `resName` goes from capacity 50 to 100; any other capacity stays. A name not in the list is logged and
  // changes nothing.
  void IncreaseCapacity(ResourceList& resources, std::string_view resName) const;

  // Rebuilds a building's list from its stored entries: an absent slot stays absent, a kind the catalogue lacks is
  // dropped (the list gets shorter), every other entry becomes a copy carrying the stored values.
  ResourceList GetSavedResources(const std::vector<std::optional<StoredResource>>& savedResources,
                                 bool inResource) const;
  // The same from a stored JSON array (see ReadStoredResources).
  ResourceList GetSavedResources(const json::Json& savedResources, bool inResource, std::string_view what) const;

 private:
  bool Load(const json::Json& root, std::string& error);

  std::vector<const Resource*> _resources0;
  std::vector<const Resource*> _resources1;
  std::vector<const Resource*> _resources2;
  ResourceList _allResources;
};

}  // namespace quorvale::economy
