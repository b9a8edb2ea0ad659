/*
 * Converts a world point to a map cell once and scans the buildings from the back of the list for
 * one holding that cell.
 */
#include "app/build_hit_test.h"

#include "economy/build.h"
#include "platform/tile_map.h"

namespace quorvale::app {

const economy::Build* BuildAt(const std::vector<std::unique_ptr<economy::Build>>& builds, const platform::TileMap& map,
                              float x, float y) {
  const platform::MapCell cell = map.WorldToCell({x, y, 0.0F});
  for (auto it = builds.rbegin(); it != builds.rend(); ++it) {
    // Only x and y decide the match; z is fixed at 0.
    const hexmap::Cell at{cell.x, cell.y, 0};
    if ((*it)->IsInBuild(at) || (*it)->EntrancePosition() == at) {
      return it->get();
    }
  }
  return nullptr;
}

}  // namespace quorvale::app
