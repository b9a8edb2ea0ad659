#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tile_map.h"

namespace quorvale::platform {
class DataFiles;
}
namespace quorvale::economy {
class Resource;
class ResourceManager;
}  // namespace quorvale::economy

namespace quorvale::roads {

// One authored road level: how fast vehicles drive on it, where its tile images are and what a cell of it costs.
struct RoadLevel {
  static constexpr std::string_view FILE_PLACEHOLDER = "{file}";

  int32_t Level = 1;
  float Speed = 1.0F;
  // Tile path template; "{file}" stands for the tile name.
  std::string Folder;
  // The catalogue's record of the resource paid per cell; the catalogue outlives every road level.
  const economy::Resource* Resource = nullptr;
  // Authored; no rule reads it.
  int32_t ResourceCount = 1;
  // The player's profile level has reached ProfileLevel.
  bool Enabled = false;
  int32_t ProfileLevel = 1;

  std::string GetTileFile(std::string_view name) const;
};

// Everything content/road_levels.json authors: the levels and the fixed tiles of the road layers.
struct RoadContent {
  static constexpr std::string_view FILE = "content/road_levels";

  // In authored order; levels are unique and level 1 is present.
  std::vector<RoadLevel> levels;
  std::string obstacleTile;
  // The marker the step tutorial puts on the highlight layer.
  std::string highlightTile;
  platform::TileColor highlightColor;
};

// Nullopt on a content error, with the reason (file, level and member) logged and written to `error` when given.
std::optional<RoadContent> LoadRoadContent(const platform::DataFiles& dataFiles,
                                           const economy::ResourceManager& resources, std::string* error = nullptr);
// The same from a text, for tests and tools.
std::optional<RoadContent> ParseRoadContent(std::string_view text, const economy::ResourceManager& resources,
                                            std::string* error = nullptr);

}  // namespace quorvale::roads
