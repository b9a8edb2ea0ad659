// quorvale-tool road-tiles: what the road layer shows for a stored "roads" record, computed by the game's own road
// controller on a map kept in memory.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/resource_manager.h"
#include "hexmap/road.h"
#include "platform/fs/folder_data_files.h"
#include "platform/preference_store.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/task_runner.h"
#include "roads/recording_road_collaborators.h"
#include "roads/road_controller.h"
#include "tools/roads_commands.h"

namespace quorvale::tool {

namespace {

constexpr std::string_view USAGE = "usage: road-tiles --roads FILE [--data DIR]";

int Fail(std::string_view message, int code = 2) {
  std::cerr << "quorvale-tool road-tiles: " << message << "\n";
  return code;
}

// The record under its key and nothing else; nothing is ever made durable.
class RecordStore final : public platform::PreferenceStore {
 public:
  std::optional<platform::PrefValue> Get(std::string_view key) const override {
    const auto it = _values.find(std::string(key));
    return it == _values.end() ? std::nullopt : std::optional(it->second);
  }
  void Set(std::string_view key, platform::PrefValue value) override { _values[std::string(key)] = std::move(value); }
  void DeleteKey(std::string_view key) override { _values.erase(std::string(key)); }
  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    for (const auto& [key, value] : _values) {
      keys.push_back(key);
    }
    return keys;
  }
  bool Flush() override { return true; }

 private:
  std::map<std::string, platform::PrefValue> _values;
};

// The controller reads only the record, so no search is ever posted.
class NoTasks final : public platform::TaskRunner {
 public:
  void Post(std::function<void()> /*work*/, std::function<void()> /*then*/) override {}
  void RunContinuations() override {}
  std::size_t Pending() const override { return 0; }
};

// --data, then $QUORVALE_DATA, then a data folder beside the tool or one level up (the build tree), then ./data.
std::filesystem::path FindData(const std::optional<std::string>& option) {
  if (option) {
    return *option;
  }
  if (const char* env = std::getenv("QUORVALE_DATA"); env != nullptr && env[0] != '\0') {
    return env;
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "src" / "data"}) {
      if (std::filesystem::is_directory(candidate / "content", ec)) {
        return candidate;
      }
    }
  }
  return std::filesystem::current_path(ec) / "data";
}

}  // namespace

int RunRoadTiles(int argc, char** argv) {
  std::optional<std::string> roadsFile;
  std::optional<std::string> dataFolder;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--roads" || arg == "--data") && i + 1 < argc) {
      (arg == "--roads" ? roadsFile : dataFolder) = argv[++i];
    } else {
      return Fail(USAGE);
    }
  }
  if (!roadsFile) {
    return Fail(USAGE);
  }
  // The readers' own warnings would make more lines on stderr; the tool reports a refused file itself.
  log::SetLevel(log::Level::Error);
  std::ifstream in(*roadsFile, std::ios::binary);
  if (!in) {
    return Fail("cannot read " + *roadsFile);
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The game reads a refused record as no roads; the tool says so instead of printing nothing.
  if (!hexmap::RoadTableFromJson(text)) {
    return Fail(*roadsFile + " is not a stored roads record");
  }

  const platform::FolderDataFiles data(FindData(dataFolder));
  std::string error;
  const auto resources = economy::ResourceManager::LoadCatalogue(data, &error);
  auto content = resources ? roads::LoadRoadContent(data, *resources, &error) : std::nullopt;
  if (!content) {
    return Fail("the road levels cannot be read: " + error, 1);
  }

  RecordStore store;
  store.SetString(roads::RoadController::SAVE_KEY, text);
  platform::HeadlessTileMap map;
  NoTasks tasks;
  platform::FrameScheduler scheduler;
  roads::RecordingRoadToasts toasts;
  roads::RecordingRoadAnalytics analytics;
  roads::RoadController controller({store, map, tasks, scheduler}, std::move(*content), {toasts, analytics},
                                   [] { return true; });
  controller.LoadRoads();

  std::string out;
  for (const auto& [cell, road] : controller.RoadNeighbours()) {
    const std::string name = roads::RoadTileName(cell, road);
    const auto* tile = map.GetTile(platform::MapLayer::Road, roads::ToMapCell(cell));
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
  std::cout << out;
  return 0;
}

}  // namespace quorvale::tool
