#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "economy/global_resource.h"
#include "economy/resource.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::economy {

// What a reader takes back from a stored resource entry; every other stored key is ignored. Missing keys keep the
// record defaults.
struct StoredResource {
  std::string name;
  int32_t count = 0;
  int32_t capacity = 50;
  bool visible = true;
  int32_t infinityDate = 0;
};

// The stored form of one record, as embedded in the buildings' and the global resources' records. A global resource
// writes its "DefaultCapacity" first; readers never take it back.
json::Json ToJson(const Resource& resource, const platform::Localization& localization);
// A building's list as a JSON array; absent slots become null.
json::Json ToJson(const ResourceList& resources, const platform::Localization& localization);
// The global-resources record: an array of the global entries.
json::Json ToJson(const GlobalResourceList& resources, const platform::Localization& localization);

// The same texts as json::Dump of the trees above, written straight into `out`.
void AppendJson(std::string& out, const Resource& resource, const platform::Localization& localization);
void AppendJson(std::string& out, const ResourceList& resources, const platform::Localization& localization);

// One stored entry. Null, a non-object, or a known key with the wrong JSON type all read as none; only the last two
// are logged (`what` names the record the entry came from).
std::optional<StoredResource> ReadStoredResource(const json::Json& entry, std::string_view what);
// A stored array, entry by entry, none marking an absent slot (null or unreadable). A value that is not an array
// reads as an empty list, logged.
std::vector<std::optional<StoredResource>> ReadStoredResources(const json::Json& entries, std::string_view what);

}  // namespace quorvale::economy
