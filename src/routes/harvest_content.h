#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "routes/harvest.h"

namespace quorvale::platform {
class DataFiles;
}
namespace quorvale::economy {
class ResourceManager;
}

namespace quorvale::routes {

inline constexpr std::string_view HARVEST_CATALOGUE_FILE = "content/vehicles";
inline constexpr std::string_view HARVEST_LEVELS_FILE = "Save/HarvestLevels";

// The authored vehicle catalogue; nullopt on a content error, the reason (file, record, member) logged and written to
// `error` when given. Prices point at the records of `resources`, which must outlive the catalogue.
std::optional<HarvestList> LoadHarvestCatalogue(const platform::DataFiles& files,
                                                const economy::ResourceManager& resources,
                                                std::string* error = nullptr);
std::optional<HarvestList> ParseHarvestCatalogue(std::string_view text, const economy::ResourceManager& resources,
                                                 std::string* error = nullptr);

// The level table. A missing or malformed file is logged and gives an empty table (vehicles then drive on the
// defaults).
HarvestLevelTable LoadHarvestLevels(const platform::DataFiles& files, const economy::ResourceManager& resources);
std::optional<HarvestLevelTable> ParseHarvestLevels(std::string_view text, const economy::ResourceManager& resources,
                                                    std::string* error = nullptr);

}  // namespace quorvale::routes
