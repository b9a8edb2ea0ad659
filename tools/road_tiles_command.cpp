// quorvale-tool road-tiles: what the road layer shows for a stored "roads" record, computed by the game's own road
// controller on a map kept in memory.
#include "tools/road_tiles_command.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/resource_manager.h"
#include "hexmap/road.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "roads/road_controller.h"
#include "tools/record_store.h"

namespace quorvale::tool {

namespace {

int Fail(std::string_view message, int code = 2) {
  std::cerr << "quorvale-tool road-tiles: " << message << "\n";
  return code;
}

int FailUsage() {
  return Fail("usage: " + std::string(ROAD_TILES_USAGE));
}

}  // namespace

int RunRoadTiles(int argc, char** argv) {
  std::optional<std::string> roadsFile;
  std::optional<std::string> dataFolder;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The i + 1 test keeps a flag given last, without its value, out of this branch, so it ends in
    // the usage line. A flag given twice keeps its last value.
    if ((arg == "--roads" || arg == "--data") && i + 1 < argc) {
      (arg == "--roads" ? roadsFile : dataFolder) = argv[++i];
    } else {
      return FailUsage();
    }
  }
  if (!roadsFile) {
    return FailUsage();
  }
  // Both are handed to LoadRoadsRecord, and Fail reports whatever they hold when nothing was
  // loaded.
  std::string failure;
  int exitCode = 2;
  auto loaded = LoadRoadsRecord(*roadsFile, dataFolder, failure, exitCode);
  if (!loaded) {
    return Fail(failure, exitCode);
  }
  roads::RoadController& controller = *loaded->controller;

  std::string out;
  for (const auto& [cell, road] : controller.RoadNeighbours()) {
    const std::string name = roads::RoadTileName(cell, road);
    // The name is computed from the road entry, while the image is read back from the map, so a
    // line shows both sides. A cell without a tile on the road layer gives an empty path.
    const auto* tile = loaded->map.GetTile(platform::MapLayer::Road, roads::ToMapCell(cell));
    // The lookup gives end() for a cell without a lamp, so the rotation is read only after that
    // test and is 0 otherwise.
    const auto lamp = controller.Lamps().find(cell);
    nlohmann::ordered_json line = {
        {"cell", {cell.x, cell.y}},
        {"tile", name},
        {"path", tile != nullptr ? tile->image : ""},
        {"tie", road.Tie},
        {"lamp", lamp != controller.Lamps().end()},
        {"lampRotation", lamp != controller.Lamps().end() ? static_cast<int>(lamp->second.rotationY) : 0}};
    out += line.dump();
    out += '\n';
  }
  // Written once after the loop, so standard output stays empty when the command fails earlier.
  std::cout << out;
  return 0;
}

}  // namespace quorvale::tool
