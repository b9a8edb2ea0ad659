// A plain reference of the overview map, written the obvious way: every frame it walks every cell of the map's
// bounds, top row first, looks each one up among the authored obstacles and merges the row's runs as it goes, where
// the game merges the authored rows once and keeps the runs. The rest of the frame (territories, buildings, the
// view's frame) is the game's own, which the reference hands its runs to.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "app/overview_map.h"
#include "economy/map_content.h"

namespace quorvale::bench {

class ReferenceOverviewMap {
 public:
  explicit ReferenceOverviewMap(const economy::MapContent& map) {
    for (const economy::MapObstacle& obstacle : map.obstacles) {
      _kinds[obstacle.cell] = obstacle.kind;
    }
  }

  void Build(const app::OverviewScene& scene, app::UiRect rect, std::vector<app::OverviewItem>& items) {
    std::vector<app::OverviewRun> runs;
    const economy::MapBounds& b = scene.map.bounds;
    for (int y = b.yMax; y >= b.yMin; --y) {
      const std::string* kind = nullptr;
      int first = 0;
      int last = 0;
      const auto close = [&] {
        if (kind != nullptr) {
          const hexmap::WorldPos from = economy::MapCellCentre({first, y, 0});
          const hexmap::WorldPos to = economy::MapCellCentre({last, y, 0});
          runs.push_back({from.x - 0.5F, to.x + 0.5F, from.y - 0.375F, from.y + 0.375F, app::OverviewKindColor(*kind)});
        }
        kind = nullptr;
      };
      for (int x = b.xMin; x <= b.xMax; ++x) {
        const auto found = _kinds.find({x, y, 0});
        if (found == _kinds.end()) {
          close();
          continue;
        }
        if (kind == nullptr || *kind != found->second) {
          close();
          kind = &found->second;
          first = x;
        }
        last = x;
      }
      close();
    }
    _map.BuildWithRuns(scene, rect, runs, items);
  }

 private:
  std::unordered_map<hexmap::Cell, std::string> _kinds;
  app::OverviewMap _map;
};

}  // namespace quorvale::bench
