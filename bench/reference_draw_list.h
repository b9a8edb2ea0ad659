// A plain reference of the map's draw list, written the obvious way: it visits every ground cell of the map's box and
// every tile of every layer and keeps what overlaps the view, where the game visits only the cells of the rows and
// columns in view. Buildings, lamps and vehicles are visited one by one in both, and kept by the same rules. It draws
// what the benchmark's scene holds: no route preview and no open label.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/build_picture.h"
#include "app/map_draw_list.h"
#include "app/map_view.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "platform/tile_map.h"
#include "roads/road_controller.h"
#include "routes/move_controller.h"
#include "vehicle_world.h"

namespace quorvale::bench {

// Whether a ground hex or a picture shows at all; other kinds are kept or dropped by the rules of what they belong to.
inline bool ShowsInView(const app::DrawItem& item, const app::MapView& view) {
  // An image's point is its top left corner, a ground hex's its centre, so the hex is first
  // shifted by half its size to test both as boxes.
  float left = item.at.x;
  float top = item.at.y;
  if (item.kind == app::DrawItem::Kind::Ground) {
    left -= item.size.x * 0.5F;
    top -= item.size.y * 0.5F;
  } else if (item.kind != app::DrawItem::Kind::Image) {
    return true;
  }
  // The comparisons are strict, so a box that merely touches the edge is dropped: a 64 pixel wide
  // image at x = -64 ends at 0 and is out, at x = -63 it is in.
  return left < view.ViewportWidth() && top < view.ViewportHeight() && left + item.size.x > 0.0F &&
         top + item.size.y > 0.0F;
}

// Floats are compared exactly, so the reference must compute positions and sizes with the same
// arithmetic as the game, not just to within a pixel.
inline bool SameItem(const app::DrawItem& a, const app::DrawItem& b) {
  return a.kind == b.kind && a.at.x == b.at.x && a.at.y == b.at.y && a.size.x == b.size.x && a.size.y == b.size.y &&
         a.to.x == b.to.x && a.to.y == b.to.y && a.color == b.color && a.flipX == b.flipX && a.image == b.image &&
         a.text == b.text;
}

class ReferenceDrawList {
 public:
  // Replaces the contents of items with the scene in drawing order: ground, obstacles, roads,
  // highlights, buildings, lamps, vehicles. Later items lie over earlier ones, so the order of
  // these calls is part of the result. A scene outside the reference's scope aborts through
  // Require.
  void Build(const app::MapScene& scene, const app::MapView& view, std::vector<app::DrawItem>& items) const {
    Require(scene.builds != nullptr && scene.roads != nullptr, "the reference draws a scene with buildings and roads");
    Require(!scene.roads->Preview().visible && scene.labelled == nullptr,
            "the reference draws no route preview and no label");
    items.clear();
    Ground(scene, view, items);
    for (platform::MapLayer layer :
         {platform::MapLayer::Obstacle, platform::MapLayer::Road, platform::MapLayer::Highlight}) {
      Tiles(scene.tileMap, layer, view, items);
    }
    Buildings(*scene.builds, view, items);
    Lamps(*scene.roads, view, items);
    for (const routes::VehicleView* vehicle : scene.vehicles) {
      Vehicle(scene, *vehicle, view, items);
    }
  }

 private:
  // Takes the centre and the side in world units and stores the top left corner and the side in
  // pixels. With 64 pixels per unit, a side of 1 centred on pixel (100, 100) becomes a 64 pixel
  // square at (68, 68).
  static void Square(app::DrawItem& item, const app::MapView& view, float x, float y, float size) {
    const app::PixelPoint centre = view.WorldToPixel(x, y);
    const float pixels = size * view.PixelsPerUnit();
    item.at = {centre.x - pixels * 0.5F, centre.y - pixels * 0.5F};
    item.size = {pixels, pixels};
  }

  static void Keep(app::DrawItem item, const app::MapView& view, std::vector<app::DrawItem>& items) {
    if (ShowsInView(item, view)) {
      items.push_back(std::move(item));
    }
  }

  // The ground covers the scene's bounds, or else reaches as far as anything is laid on the map.
  static void Ground(const app::MapScene& scene, const app::MapView& view, std::vector<app::DrawItem>& items) {
    const platform::TileMap& map = scene.tileMap;
    platform::CellBounds box = scene.ground.Empty() ? map.GetCellBounds(platform::MapLayer::Obstacle) : scene.ground;
    for (platform::MapLayer layer : {platform::MapLayer::Road, platform::MapLayer::Highlight}) {
      const platform::CellBounds more = map.GetCellBounds(layer);
      // An empty layer is passed over so that its bounds cannot stretch the box. Otherwise the box
      // grows to the union: x from 0 to 10 joined with x from -3 to 8 gives -3 to 10.
      if (!more.Empty() && scene.ground.Empty()) {
        box = {std::min(box.xMin, more.xMin), std::min(box.yMin, more.yMin), std::max(box.xMax, more.xMax),
               std::max(box.yMax, more.yMax)};
      }
    }
    const float pixels = view.PixelsPerUnit();
    // The upper bounds are exclusive, so rows start at yMax - 1: bounds of 0 and 3 visit rows 2,
    // 1, 0.
    for (int y = box.yMax - 1; y >= box.yMin; --y) {
      for (int x = box.xMin; x < box.xMax; ++x) {
        const platform::MapPoint centre = map.CellToWorld({x, y, 0});
        app::DrawItem item;
        item.kind = app::DrawItem::Kind::Ground;
        // The centre of the hex, not a corner; ShowsInView relies on that for this kind.
        item.at = view.WorldToPixel(centre.x, centre.y);
        item.size = {pixels, pixels};
        item.color = app::GroundColor(x, y);
        Keep(item, view, items);
      }
    }
  }

  static void Tiles(const platform::TileMap& map, platform::MapLayer layer, const app::MapView& view,
                    std::vector<app::DrawItem>& items) {
    if (!map.LayerVisible(layer)) {
      return;
    }
    // The list is sorted here, and the stable sort keeps the order Cells gave within a row.
    std::vector<platform::MapCell> cells = map.Cells(layer);
    // Rows from the top of the map down, so that lower rows are drawn over higher ones.
    std::stable_sort(cells.begin(), cells.end(), [](platform::MapCell a, platform::MapCell b) { return a.y > b.y; });
    for (platform::MapCell cell : cells) {
      // Used without a null check because the cell was listed by this same layer.
      const platform::MapTile* tile = map.GetTile(layer, cell);
      if (tile->image.empty()) {
        continue;
      }
      const platform::MapPoint centre = map.CellToWorld(cell);
      app::DrawItem item;
      item.image = tile->image;
      item.color = {Byte(tile->tint.r), Byte(tile->tint.g), Byte(tile->tint.b), Byte(tile->tint.a)};
      Square(item, view, centre.x, centre.y, 1.0F);
      Keep(item, view, items);
    }
  }

  // Clamping comes before the conversion, so a tint outside 0 to 1 saturates instead of wrapping:
  // 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
  static uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); }

  static void Buildings(const economy::BuildController& builds, const app::MapView& view,
                        std::vector<app::DrawItem>& items) {
    std::vector<const economy::Build*> order;
    for (const auto& build : builds.Builds()) {
      order.push_back(build.get());
    }
    // A lower sorting index is drawn first; within one index the building further up the map goes
    // first, so those below cover it. Full ties keep the controller's order.
    std::stable_sort(order.begin(), order.end(), [](const economy::Build* a, const economy::Build* b) {
      return a->SortingIndex() != b->SortingIndex() ? a->SortingIndex() < b->SortingIndex()
                                                    : a->PositionWorld().y > b->PositionWorld().y;
    });
    for (const economy::Build* build : order) {
      app::DrawItem item;
      item.image = app::BuildPicture(*build);
      if (item.image.empty()) {
        continue;
      }
      const hexmap::WorldPos at = build->PositionWorld();
      // Puts the bottom edge half a unit below the building's position whatever the picture's
      // size: a picture of size 2 at y = 10 would be centred on 10.5 and span 9.5 to 11.5.
      Square(item, view, at.x, at.y - 0.5F + app::BUILD_PICTURE_SIZE * 0.5F, app::BUILD_PICTURE_SIZE);
      Keep(item, view, items);
    }
  }

  static void Lamps(const roads::RoadController& roads, const app::MapView& view, std::vector<app::DrawItem>& items) {
    std::vector<const roads::RoadLamp*> lamps;
    for (const auto& [cell, lamp] : roads.Lamps()) {
      lamps.push_back(&lamp);
    }
    // Top to bottom, then left to right, so the drawing order depends on the positions and not on
    // how the container iterates.
    std::sort(lamps.begin(), lamps.end(), [](const roads::RoadLamp* a, const roads::RoadLamp* b) {
      return a->position.y != b->position.y ? a->position.y > b->position.y : a->position.x < b->position.x;
    });
    const float height = app::LAMP_HEIGHT * view.PixelsPerUnit();
    for (const roads::RoadLamp* lamp : lamps) {
      app::DrawItem item;
      item.kind = app::DrawItem::Kind::Lamp;
      item.at = view.WorldToPixel(lamp->position.x + 0.28F, lamp->position.y + 0.05F);
      item.size = {height * 0.5F, height};
      // Mirrored only when the rotation is within one degree of 180; the margin absorbs float
      // error.
      item.flipX = std::abs(lamp->rotationY - 180.0F) < 1.0F;
      // A lamp leans out of its point by up to its height.
      if (std::abs(item.at.x - view.ViewportWidth() * 0.5F) < view.ViewportWidth() * 0.5F + height &&
          std::abs(item.at.y - view.ViewportHeight() * 0.5F) < view.ViewportHeight() * 0.5F + height) {
        // The test above measures from the middle of the viewport: at a width of 800 and a lamp
        // height of 40, x must lie between -40 and 840.
        items.push_back(item);
      }
    }
  }

  // A vehicle is drawn with everything it carries when its picture shows.
  static void Vehicle(const app::MapScene& scene, const routes::VehicleView& vehicle, const app::MapView& view,
                      std::vector<app::DrawItem>& items) {
    const float x = vehicle.position.x;
    const float y = vehicle.position.y;
    app::DrawItem picture;
    picture.image = vehicle.sprite;
    Square(picture, view, x, y, app::VEHICLE_PICTURE_SIZE);
    // Only the picture's square decides, even when the sprite is empty. What follows is added
    // without a test of its own, so a label may lie outside the view while its vehicle shows.
    if (!ShowsInView(picture, view)) {
      return;
    }
    if (vehicle.outline) {
      app::DrawItem ring;
      ring.kind = app::DrawItem::Kind::Disc;
      ring.at = view.WorldToPixel(x, y);
      ring.size = {picture.size.x * 0.56F, picture.size.x * 0.56F};
      ring.color = {255, 214, 64, 255};
      // Added before the picture, so the vehicle is drawn over its ring.
      items.push_back(ring);
    }
    if (!picture.image.empty()) {
      items.push_back(picture);
    }
    if (vehicle.loadingAnimation && !vehicle.loadingSprite.empty()) {
      // Three hops a second: a time of 0.5 gives 1.5 and a phase of 0.5. The remainder is taken in
      // double before narrowing, so a long running time does not make the motion coarse.
      const float phase = static_cast<float>(std::fmod(scene.time * 3.0, 1.0));
      // At t = 0 the load is over the building, at t = 1 on the vehicle; unloading runs the same
      // path backwards.
      const float t = vehicle.loadingToVehicle ? phase : 1.0F - phase;
      const float fromX = vehicle.loadingBuildPosition.x;
      const float fromY = vehicle.loadingBuildPosition.y + 1.2F;
      app::DrawItem hop;
      hop.image = vehicle.loadingSprite;
      // A straight line between the two points plus an arc that is zero at both ends and 0.4 units
      // high at t = 0.5.
      Square(hop, view, fromX + (x - fromX) * t,
             fromY + (y - fromY) * t + 0.4F * std::sin(t * std::numbers::pi_v<float>), app::VEHICLE_ICON_SIZE * 0.8F);
      items.push_back(hop);
    }
    if (!vehicle.icon.empty()) {
      // Half a sine wave every two seconds: the factor rises from 1 to 1.2 after one second and
      // falls back, never going below 1.
      const float pulse =
          vehicle.iconPulse
              ? 1.0F + 0.2F * std::sin(static_cast<float>(std::fmod(scene.time, 2.0) / 2.0) * std::numbers::pi_v<float>)
              : 1.0F;
      app::DrawItem icon;
      icon.image = vehicle.icon;
      Square(icon, view, x, y + app::VEHICLE_PICTURE_SIZE * 0.75F, app::VEHICLE_ICON_SIZE * pulse);
      items.push_back(icon);
    }
    if (!vehicle.textTerm.empty()) {
      app::DrawItem label;
      label.kind = app::DrawItem::Kind::Label;
      label.at = view.WorldToPixel(x, y - app::VEHICLE_PICTURE_SIZE * 0.5F);
      label.size = {0.0F, 0.3F * view.PixelsPerUnit()};
      // Without a translate function the term itself is shown.
      label.text = scene.translate ? scene.translate(vehicle.textTerm) : vehicle.textTerm;
      items.push_back(std::move(label));
    }
  }
};

}  // namespace quorvale::bench
