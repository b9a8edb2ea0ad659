#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "economy/global_resource.h"
#include "economy/resource.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::economy {

// Authored resource content ("content/resources", "content/global_resources"). A content error stops the game from
// starting, so the readers name the file, the resource and the member at fault, and never guess.

// Fills the authored fields of one content entry ("name", "title", "type", "capacity", "buyPrice",
// "priceInfinityHour", "priceInfinityDay", "infinity", "visible", "sprite", "objectName"); "recipe" is left to the
// catalogue, which can resolve ingredient names. Unknown members are ignored. On a content error returns false and
// sets `error`.
bool ReadAuthoredResource(const json::Json& entry, Resource& resource, std::string& error);

// The authored global resources: "People", "Electricity" and "Banks" must all be there, each once; other entries are
// kept in file order. Besides the common members an entry may give "defaultCapacity". None on a content error, which
// is logged and also written to `error` when given.
std::optional<GlobalResourceList> LoadAuthoredGlobalResources(const platform::DataFiles& files,
                                                              std::string* error = nullptr);
std::optional<GlobalResourceList> GlobalResourcesFromText(std::string_view text, std::string_view what,
                                                          std::string* error = nullptr);

}  // namespace quorvale::economy
