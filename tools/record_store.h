#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/resource_manager.h"
#include "platform/preference_store.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/task_runner.h"
#include "roads/road_controller.h"
#include "services/toasts.h"

namespace quorvale::tool {

// Holds the one record a road command hands to the game's road controller; nothing is ever made durable.
class RecordStore final : public platform::PreferenceStore {
 public:
  std::optional<platform::PrefValue> Get(std::string_view key) const override;
  void Set(std::string_view key, platform::PrefValue value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<std::string> Keys() const override;
  bool Commit() override { return true; }

 private:
  std::map<std::string, platform::PrefValue, std::less<>> _values;
};

// The road commands only load and price a record, so no search is ever posted.
class NoTasks final : public platform::TaskRunner {
 public:
  void Post(std::function<void()> /*work*/, std::function<void()> /*then*/) override {}
  void RunContinuations() override {}
  std::size_t Pending() const override { return 0; }
};

// A command line has no map to show toasts over; what the road controller would tell the player goes to the log.
class LoggedToasts final : public services::Toasts {
 public:
  void ShowMessage(std::string text, services::ToastPosition position, float seconds) override;
  void ShowTerm(std::string_view term, services::ToastPosition position, float seconds) override;
};

// --data, then $QUORVALE_DATA, then a data folder beside the tool or one level up (the build tree), then ./data.
std::filesystem::path FindData(const std::optional<std::string>& option);

// A stored "roads" record loaded by the game's own road controller, on a map kept in memory.
struct LoadedRoads {
  // The road levels point into the catalogue, so it lives as long as the controller.
  std::unique_ptr<economy::ResourceManager> resources;
  RecordStore store;
  platform::HeadlessTileMap map;
  NoTasks tasks;
  platform::FrameScheduler scheduler;
  LoggedToasts toasts;
  std::unique_ptr<roads::RoadController> controller;
};

// Reads the record file and the road levels from the data folder. On failure, `failure` says why and `exitCode`
// is 2 for a file the user named wrongly and 1 for shipped data that does not read.
std::unique_ptr<LoadedRoads> LoadRoadsRecord(const std::string& roadsFile, const std::optional<std::string>& dataFolder,
                                             std::string& failure, int& exitCode);

}  // namespace quorvale::tool
