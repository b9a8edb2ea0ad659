#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/map_view.h"
#include "platform/tile_map.h"

namespace quorvale::economy {
class Build;
class BuildController;
class MapBuildViewFactory;
}  // namespace quorvale::economy
namespace quorvale::roads {
class RoadController;
}
namespace quorvale::routes {
struct VehicleView;
class VehicleGrid;
}  // namespace quorvale::routes

namespace quorvale::app {

struct DrawColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  friend bool operator==(const DrawColor&, const DrawColor&) = default;
};

// One thing to draw, in drawing pixels. Image paths point into the game's state, which stays as it is from the
// building of the list to its drawing within one frame.
struct DrawItem {
  enum class Kind {
    // A filled hex of the ground: centre `at`, width and height `size`.
    Ground,
    // A picture by path: top left `at`, `size`, tinted by `color`, mirrored with `flipX`.
    Image,
    // A line from `at` to `to`, `size.x` pixels wide.
    Line,
    // A filled circle at `at`, radius `size.x`.
    Disc,
    // A street lamp standing at `at`, `size.y` pixels tall, its arm to the right unless `flipX`.
    Lamp,
    // `text` centred under `at`, `size.y` pixels high.
    Label,
  };
  Kind kind = Kind::Image;
  PixelPoint at;
  PixelPoint size;
  PixelPoint to;
  DrawColor color;
  bool flipX = false;
  // Drawn in grey: a picture from its grey copy, a lamp in grey shades.
  bool grey = false;
  std::string_view image;
  std::string text;
};

// What the map shows this frame; read-only.
struct MapScene {
  const platform::TileMap& tileMap;
  const economy::BuildController* builds = nullptr;
  const roads::RoadController* roads = nullptr;
  // The vehicles in drawing order, every one visited; left empty when `vehicleGrid` is given.
  std::vector<const routes::VehicleView*> vehicles{};
  // The building whose name label is open, if any.
  const economy::Build* labelled = nullptr;
  // Term → text for labels; the term itself without it.
  std::function<std::string(std::string_view)> translate{};
  // Seconds of game time, for the animations (pulses, loading icons).
  double time = 0.0;
  // Road mode greys the map, all but the proposed road, which is what the player is looking at.
  bool grayscale = false;
  // The vehicles by where they are: only those near the view are visited, in the grid's order.
  const routes::VehicleGrid* vehicleGrid = nullptr;
  // The cells the ground covers; beyond them the background shows where the map ends. Unbounded when empty.
  platform::CellBounds ground{};
  // The buildings' map views: the picture each shows and how its animation bends it. Without them every building
  // stands still with its current picture.
  const economy::MapBuildViewFactory* buildViews = nullptr;
};

// World sizes of what stands on the map, in units of one hex width.
inline constexpr float BUILD_PICTURE_SIZE = 2.7F;
inline constexpr float VEHICLE_PICTURE_SIZE = 0.8F;
inline constexpr float VEHICLE_ICON_SIZE = 0.5F;
inline constexpr float LAMP_HEIGHT = 0.55F;
inline constexpr float ROUTE_LINE_WIDTH = 0.14F;

// Fills `items` (cleared first) with the frame's drawing, back to front: ground, obstacle, road and highlight tiles
// of the cells in view, the route preview, buildings with their open label, lamps, then vehicles. What lies wholly
// outside the view is left out. In grey, every colour and picture but the highlight tiles' is turned to its grey.
// The builder keeps its working lists from frame to frame, so a frame allocates nothing once they have grown.
class MapDrawList {
 public:
  // A building or lamp in view with its item, waiting for its place in the drawing order.
  struct Placed {
    const void* what;
    DrawItem item;
  };

  // A layer's tile in view, waiting for its row's place.
  struct Tile {
    platform::MapCell cell;
    const platform::MapTile* tile;
  };

  void Build(const MapScene& scene, const MapView& view, std::vector<DrawItem>& items);

 private:
  std::vector<Placed> _placed;
  std::vector<Tile> _tiles;
  std::vector<const routes::VehicleView*> _vehicles;
};

// The same with working lists of its own.
void BuildMapDrawList(const MapScene& scene, const MapView& view, std::vector<DrawItem>& items);

// A colour's grey of the same light and alpha.
DrawColor Grey(DrawColor color);

// The ground's colour for a cell: a few close greens, fixed per cell, so the grid reads without a pattern.
DrawColor GroundColor(int x, int y);

}  // namespace quorvale::app
