#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hexmap/hex_helper.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "roads/road_controller.h"
#include "testing/recording_services.h"

namespace quorvale::roads::testing {

using hexmap::Cell;
using hexmap::Direction;
using hexmap::HexHelper;
using platform::MapLayer;

inline RoadContent SmallContent() {
  RoadContent content;
  for (int level = 1; level <= 3; ++level) {
    RoadLevel road;
    road.Level = level;
    road.Speed = static_cast<float>(level);
    road.Folder = "l" + std::to_string(level) + "/{file}.png";
    // Gives profile levels 1, 4 and 7 for road levels 1, 2 and 3.
    road.ProfileLevel = level * 3 - 2;
    content.levels.push_back(road);
  }
  content.obstacleTile = "obstacle.png";
  content.highlightTile = "marker.png";
  content.highlightColor = {0.5F, 0.75F, 1.0F, 0.5F};
  return content;
}

// `count` cells from `start`, each the neighbour of the one before in `direction`.
inline std::vector<Cell> Line(Cell start, Direction direction, int count) {
  // The start is in the list from the beginning, so a count below 1 still returns one cell.
  std::vector<Cell> cells{start};
  while (static_cast<int>(cells.size()) < count) {
    cells.push_back(HexHelper::GetNeighbor(cells.back(), direction));
  }
  return cells;
}

// One road controller on a headless map, without buildings.
class RoadFixture : public ::testing::Test {
 protected:
  RoadFixture() { Make(); }

  void Make() {
    // Destroys the old controller before the new one is built; assignment alone would have both
    // alive on the same map and store for a moment.
    roads.reset();
    roads = std::make_unique<RoadController>(RoadController::Platform{store, map, tasks, scheduler}, SmallContent(),
                                             toasts, [this] { return saveDisabled; });
  }

  void Confirm(const std::vector<Cell>& path) {
    // ConfirmRoad takes no path of its own and works on the one stored here, so the order matters.
    roads->SetPathWithDirection(path);
    roads->ConfirmRoad();
  }
  void Upgrade(const std::vector<Cell>& path) {
    roads->SetPathWithDirection(path);
    roads->UpgradeRoad();
  }
  void Delete(const std::vector<Cell>& path) {
    roads->SetPathWithDirection(path);
    roads->DeleteRoad();
  }
  // Runs every posted search and applies the results, as the next frame would.
  void FinishSearches() {
    // The searches must run first, since it is their results that the continuations apply.
    tasks.RunAll();
    tasks.RunContinuations();
  }

  // The image on the road layer at a cell, "" for none.
  std::string Image(Cell cell, MapLayer layer = MapLayer::Road) const {
    const auto* tile = map.GetTile(layer, ToMapCell(cell));
    return tile != nullptr ? tile->image : "";
  }
  std::vector<Cell> TableOrder() const {
    std::vector<Cell> cells;
    for (const auto& [cell, road] : roads->RoadNeighbours()) {
      cells.push_back(cell);
    }
    return cells;
  }

  platform::testing::MemoryPreferenceStore store;
  platform::HeadlessTileMap map;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameScheduler scheduler;
  quorvale::testing::RecordingToasts toasts;
  bool saveDisabled = false;
  // Declared last so that it is destroyed first, while the services handed to it still exist.
  std::unique_ptr<RoadController> roads;
};

}  // namespace quorvale::roads::testing
