/*
 * Runs the game's road controller from a command line, on a store kept in memory and with toasts
 * sent to the log. LoadRoadsRecord checks the record, finds the data folder, loads the catalogue
 * and then the road levels, puts the record's text in the store and has the controller load it.
 * The order matters: the levels need the catalogue, and the controller needs both the levels and
 * the stored text.
 */
#include "tools/record_store.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "base/log.h"
#include "economy/resource_manager.h"
#include "hexmap/road.h"
#include "platform/fs/folder_data_files.h"
#include "roads/road_level.h"

namespace quorvale::tool {

std::optional<platform::PrefValue> RecordStore::Get(std::string_view key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : std::optional(it->second);
}

void RecordStore::Set(std::string_view key, platform::PrefValue value) {
  _values[std::string(key)] = std::move(value);
}

void LoggedToasts::ShowMessage(std::string text, services::ToastPosition /*position*/, float /*seconds*/) {
  log::Info("{}", text);
}

void LoggedToasts::ShowTerm(std::string_view term, services::ToastPosition /*position*/, float /*seconds*/) {
  log::Info("{}", term);
}

void RecordStore::DeleteKey(std::string_view key) {
  // The map's transparent comparator lets find take the string_view without building a string. A
  // missing key is left alone.
  if (const auto it = _values.find(key); it != _values.end()) {
    _values.erase(it);
  }
}

std::vector<std::string> RecordStore::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : _values) {
    keys.push_back(entry.first);
  }
  return keys;
}

std::filesystem::path FindData(const std::optional<std::string>& option) {
  if (option) {
    return *option;
  }
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("QUORVALE_DATA"); env != nullptr && env[0] != '\0') {
    return env;
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For a tool at /b/tools/t this tries /b/tools/data and then /b/src/data. A folder counts only
    // if it holds a content directory, so an unrelated data folder is passed over.
    for (const auto& candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "src" / "data"}) {
      if (std::filesystem::is_directory(candidate / "content", ec)) {
        return candidate;
      }
    }
  }
  // This fallback is returned unchecked, like the option and the variable; only the folders near
  // the tool are tested.
  return std::filesystem::current_path(ec) / "data";
}

std::unique_ptr<LoadedRoads> LoadRoadsRecord(const std::string& roadsFile, const std::optional<std::string>& dataFolder,
                                             std::string& failure, int& exitCode) {
  exitCode = 2;
  // The readers' own warnings would make more lines on stderr; the tool reports a refused file itself.
  log::SetLevel(log::Level::Error);
  std::ifstream in(roadsFile, std::ios::binary);
  if (!in) {
    failure = "cannot read " + roadsFile;
    return nullptr;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The game reads a refused record as no roads; the tool says so instead of printing nothing.
  if (!hexmap::RoadTableFromJson(text)) {
    failure = roadsFile + " is not a stored roads record";
    return nullptr;
  }

  const platform::FolderDataFiles data(FindData(dataFolder));
  auto loaded = std::make_unique<LoadedRoads>();
  std::string error;
  loaded->resources = economy::ResourceManager::LoadCatalogue(data, &error);
  // Without a catalogue the levels aren't tried, so error still holds the catalogue's reason.
  auto content = loaded->resources ? roads::LoadRoadContent(data, *loaded->resources, &error) : std::nullopt;
  if (!content) {
    failure = "the road levels cannot be read: " + error;
    exitCode = 1;
    return nullptr;
  }

  // Must come before LoadRoads, which takes the record from the store.
  loaded->store.SetString(roads::RoadController::SAVE_KEY, text);
  loaded->controller = std::make_unique<roads::RoadController>(
      roads::RoadController::Platform{loaded->store, loaded->map, loaded->tasks, loaded->scheduler},
      std::move(*content), loaded->toasts, [] { return true; });
  loaded->controller->LoadRoads();
  return loaded;
}

}  // namespace quorvale::tool
