#pragma once

#include <memory>
#include <vector>

namespace quorvale::economy {
class Build;
}
namespace quorvale::platform {
class TileMap;
}

namespace quorvale::app {

// The building whose cells hold the world point, or null: its covered cells, its anchor cell and its entrance, which
// stops counting as covered once the building is placed but still lies under its picture.
// Buildings never share a cell; should two claim one, the one placed last is drawn on top and wins.
const economy::Build* BuildAt(const std::vector<std::unique_ptr<economy::Build>>& builds, const platform::TileMap& map,
                              float x, float y);

}  // namespace quorvale::app
