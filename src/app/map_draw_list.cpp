#include "app/map_draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/build_picture.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/map_build_views.h"
#include "platform/tile_map.h"
#include "roads/road_controller.h"
#include "routes/move_controller.h"
#include "routes/vehicle_grid.h"

namespace quorvale::app {

namespace {

constexpr float ROW_HEIGHT = 0.75F;
// Cells beyond the view's range that may hold a lamp reaching into the view.
constexpr int LAMP_MARGIN = 2;
constexpr DrawColor ROUTE_LINE_COLOR{255, 244, 160, 230};
constexpr DrawColor TRAIL_COLOR{255, 255, 255, 255};
constexpr DrawColor OUTLINE_COLOR{255, 214, 64, 255};
constexpr DrawColor LABEL_COLOR{255, 255, 255, 255};

// Clamped before scaling, so tints outside 0 to 1 cannot wrap round in the byte; 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

DrawColor ToColor(const platform::TileColor& tint) {
  return {ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
}

// Pixel box of a world square `size` wide and tall around a centre.
void PlaceSquare(DrawItem& item, const MapView& view, float x, float y, float size) {
  const PixelPoint centre = view.WorldToPixel(x, y);
  const float pixels = size * view.PixelsPerUnit();
  item.at = {centre.x - pixels * 0.5F, centre.y - pixels * 0.5F};
  item.size = {pixels, pixels};
}

// Expects `at` to be the top left corner, as PlaceSquare leaves it; items placed by their centre
// or foot need another test. A box that only touches the edge counts as outside.
bool Overlaps(const DrawItem& item, const MapView& view) {
  return item.at.x < view.ViewportWidth() && item.at.y < view.ViewportHeight() && item.at.x + item.size.x > 0.0F &&
         item.at.y + item.size.y > 0.0F;
}

struct CellRange {
  int xMin, xMax, yMin, yMax;
};

// Both ends of each range are inclusive. The extra cell on every side keeps hexes whose centre is
// outside the view but whose edge reaches in: a left edge at -2.3 floors to -3 and starts at -4,
// and a top edge at 3.0 is row 4 and ends at 5.
CellRange VisibleCells(const MapView& view) {
  const MapView::Box box = view.VisibleWorld();
  return {static_cast<int>(std::floor(box.left)) - 1, static_cast<int>(std::ceil(box.right)) + 1,
          static_cast<int>(std::floor(box.bottom / ROW_HEIGHT)) - 1,
          static_cast<int>(std::ceil(box.top / ROW_HEIGHT)) + 1};
}

void AddTile(const platform::TileMap& map, const MapView& view, platform::MapCell cell, const platform::MapTile& tile,
             std::vector<DrawItem>& items) {
  if (tile.image.empty()) {
    return;
  }
  const platform::MapPoint centre = map.CellToWorld(cell);
  DrawItem item;
  item.kind = DrawItem::Kind::Image;
  item.image = tile.image;
  item.color = ToColor(tile.tint);
  // A hex is one unit wide and one tall; its picture fills that square.
  PlaceSquare(item, view, centre.x, centre.y, 1.0F);
  items.push_back(item);
}

void AddTiles(const MapScene& scene, const MapView& view, const CellRange& range, platform::MapLayer layer,
              std::vector<MapDrawList::Tile>& found, std::vector<DrawItem>& items) {
  const platform::TileMap& map = scene.tileMap;
  if (!map.LayerVisible(layer)) {
    return;
  }
  const auto cells =
      static_cast<std::size_t>(range.xMax - range.xMin + 1) * static_cast<std::size_t>(range.yMax - range.yMin + 1);
  // Zoomed far out, the view holds many more cells than the layer holds tiles: looking every cell up would cost the
  // view's area, walking the layer costs its tiles. Either way the tiles come out rows from the top down, each row
  // left to right, so that lower rows are drawn over higher ones.
  if (map.TileCount(layer) * 4 < cells) {
    found.clear();
    map.VisitTiles(layer, [&](platform::MapCell cell, const platform::MapTile& tile) {
      if (cell.x >= range.xMin && cell.x <= range.xMax && cell.y >= range.yMin && cell.y <= range.yMax) {
        found.push_back({cell, &tile});
      }
    });
    std::sort(found.begin(), found.end(), [](const MapDrawList::Tile& a, const MapDrawList::Tile& b) {
      return a.cell.y != b.cell.y ? a.cell.y > b.cell.y : a.cell.x < b.cell.x;
    });
    for (const MapDrawList::Tile& tile : found) {
      AddTile(map, view, tile.cell, *tile.tile, items);
    }
    return;
  }
  for (int y = range.yMax; y >= range.yMin; --y) {
    for (int x = range.xMin; x <= range.xMax; ++x) {
      if (const platform::MapTile* tile = map.GetTile(layer, {x, y, 0})) {
        AddTile(map, view, {x, y, 0}, *tile, items);
      }
    }
  }
}

void AddGround(const MapScene& scene, const MapView& view, CellRange range, std::vector<DrawItem>& items) {
  if (!scene.ground.Empty()) {
    range = {std::max(range.xMin, scene.ground.xMin), std::min(range.xMax, scene.ground.xMax - 1),
             std::max(range.yMin, scene.ground.yMin), std::min(range.yMax, scene.ground.yMax - 1)};
  }
  const float pixels = view.PixelsPerUnit();
  for (int y = range.yMax; y >= range.yMin; --y) {
    for (int x = range.xMin; x <= range.xMax; ++x) {
      const platform::MapPoint centre = scene.tileMap.CellToWorld({x, y, 0});
      DrawItem item;
      item.kind = DrawItem::Kind::Ground;
      item.at = view.WorldToPixel(centre.x, centre.y);
      item.size = {pixels, pixels};
      item.color = GroundColor(x, y);
      items.push_back(item);
    }
  }
}

void AddRoutePreview(const roads::RoadController& roads, const MapView& view, std::vector<DrawItem>& items) {
  const roads::RoutePreview& preview = roads.Preview();
  if (!preview.visible) {
    return;
  }
  const float width = ROUTE_LINE_WIDTH * view.PixelsPerUnit();
  // Starting at 1 pairs each point with the one before it, so three points give two lines, and an
  // empty or single-point route gives none.
  for (std::size_t i = 1; i < preview.points.size(); ++i) {
    DrawItem line;
    line.kind = DrawItem::Kind::Line;
    line.at = view.WorldToPixel(preview.points[i - 1].x, preview.points[i - 1].y);
    line.to = view.WorldToPixel(preview.points[i].x, preview.points[i].y);
    line.size = {width, width};
    line.color = ROUTE_LINE_COLOR;
    items.push_back(line);
  }
  for (const roads::RouteTrail& trail : preview.trails) {
    DrawItem dot;
    dot.kind = DrawItem::Kind::Disc;
    dot.at = view.WorldToPixel(trail.position.x, trail.position.y);
    // A disc's size is its radius, so at 100 pixels per unit the line is 14 pixels wide and the
    // dot 30.8 across, standing out on both sides of it.
    dot.size = {width * 1.1F, width * 1.1F};
    dot.color = TRAIL_COLOR;
    items.push_back(dot);
  }
}

void AddLabel(const MapScene& scene, const MapView& view, const economy::Build& build, std::vector<DrawItem>& items) {
  const auto term = BuildLabelTerm(build);
  if (!term) {
    return;
  }
  DrawItem label;
  label.kind = DrawItem::Kind::Label;
  const hexmap::WorldPos position = build.PositionWorld();
  label.at = view.WorldToPixel(position.x, position.y - 0.6F);
  // Only the text height is given; the width stays zero because it depends on the translated text.
  label.size = {0.0F, 0.36F * view.PixelsPerUnit()};
  label.color = LABEL_COLOR;
  label.text = scene.translate ? scene.translate(*term) : *term;
  items.push_back(std::move(label));
}

void AddBuildings(const MapScene& scene, const MapView& view, std::vector<MapDrawList::Placed>& placed,
                  std::vector<DrawItem>& items) {
  // Culled before sorting: a stable sort of what is in view keeps the order the whole map's sort would give it.
  placed.clear();
  for (const auto& owned : scene.builds->Builds()) {
    const economy::Build* build = owned.get();
    const economy::MapBuildView* buildView = scene.buildViews != nullptr ? scene.buildViews->ViewOf(*build) : nullptr;
    if (buildView != nullptr && !buildView->Visible()) {
      continue;
    }
    // The view keeps the old picture until its hiding animation is over.
    const std::string& picture =
        buildView != nullptr && !buildView->Picture().empty() ? buildView->Picture() : BuildPicture(*build);
    if (picture.empty()) {
      continue;
    }
    const hexmap::WorldPos position = build->PositionWorld();
    DrawItem item;
    item.kind = DrawItem::Kind::Image;
    item.image = picture;
    // The picture stands on the building's row: its lower edge just below the row's cells.
    PlaceSquare(item, view, position.x, position.y - 0.5F + BUILD_PICTURE_SIZE * 0.5F, BUILD_PICTURE_SIZE);
    if (buildView != nullptr) {
      // Animations bend the picture about its foot.
      const economy::PictureTransform transform = buildView->Transform();
      // A picture at rest keeps its place to the last bit.
      if (transform.scaleX != 1.0F || transform.scaleY != 1.0F) {
        const float width = item.size.x * transform.scaleX;
        const float height = item.size.y * transform.scaleY;
        item.at = {item.at.x + (item.size.x - width) * 0.5F, item.at.y + item.size.y - height};
        item.size = {width, height};
      }
      item.color.a = static_cast<uint8_t>(std::lround(std::clamp(transform.alpha, 0.0F, 1.0F) * 255.0F));
    }
    if (Overlaps(item, view)) {
      placed.push_back({build, std::move(item)});
    }
  }
  // The authored drawing order first; within it, what stands further up the map is behind.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const MapDrawList::Placed& first, const MapDrawList::Placed& second) {
                     const auto* a = static_cast<const economy::Build*>(first.what);
                     const auto* b = static_cast<const economy::Build*>(second.what);
                     if (a->SortingIndex() != b->SortingIndex()) {
                       return a->SortingIndex() < b->SortingIndex();
                     }
                     return a->PositionWorld().y > b->PositionWorld().y;
                   });
  for (MapDrawList::Placed& entry : placed) {
    items.push_back(std::move(entry.item));
  }
  // A building being placed by hand shows where it will stand, over the others and see-through.
  if (scene.buildViews != nullptr) {
    for (const economy::MapBuildView* preview : scene.buildViews->Views()) {
      if (!preview->Preview() || preview->GetBuild() == nullptr || preview->Picture().empty()) {
        continue;
      }
      const hexmap::WorldPos position = preview->Position();
      DrawItem item;
      item.kind = DrawItem::Kind::Image;
      item.image = preview->Picture();
      PlaceSquare(item, view, position.x, position.y - 0.5F + BUILD_PICTURE_SIZE * 0.5F, BUILD_PICTURE_SIZE);
      item.color.a = 170;
      if (Overlaps(item, view)) {
        items.push_back(std::move(item));
      }
    }
  }
  if (scene.labelled != nullptr) {
    AddLabel(scene, view, *scene.labelled, items);
  }
}

void AddLamps(const roads::RoadController& roads, const MapView& view, const CellRange& range,
              std::vector<MapDrawList::Placed>& placed, std::vector<DrawItem>& items) {
  const float height = LAMP_HEIGHT * view.PixelsPerUnit();
  placed.clear();
  const auto place = [&](const roads::RoadLamp& lamp) {
    DrawItem item;
    item.kind = DrawItem::Kind::Lamp;
    // Beside the road rather than on its middle, so the lamp does not hide a vehicle.
    item.at = view.WorldToPixel(lamp.position.x + 0.28F, lamp.position.y + 0.05F);
    item.size = {height * 0.5F, height};
    item.flipX = std::abs(lamp.rotationY - 180.0F) < 1.0F;
    if (item.at.x > -height && item.at.x < view.ViewportWidth() + height && item.at.y > -height &&
        item.at.y < view.ViewportHeight() + height) {
      placed.push_back({&lamp, std::move(item)});
    }
  };
  const roads::RoadLamps& lamps = roads.Lamps();
  // A lamp stands on its cell's centre and leans out by less than its height, under a unit: the cells in view and
  // LAMP_MARGIN more each way hold every lamp that can show. Looking those cells up costs more a cell than walking
  // the table costs a lamp, so a map of few lamps is walked instead; either way the cost is bounded by the view.
  const CellRange near{range.xMin - LAMP_MARGIN, range.xMax + LAMP_MARGIN, range.yMin - LAMP_MARGIN,
                       range.yMax + LAMP_MARGIN};
  const auto nearCells =
      static_cast<std::size_t>(near.xMax - near.xMin + 1) * static_cast<std::size_t>(near.yMax - near.yMin + 1);
  if (lamps.size() > 2 * nearCells) {
    for (int y = near.yMin; y <= near.yMax; ++y) {
      for (int x = near.xMin; x <= near.xMax; ++x) {
        const auto found = lamps.find({x, y, 0});
        if (found != lamps.end()) {
          place(found->second);
        }
      }
    }
  } else {
    for (const auto& [cell, lamp] : lamps) {
      place(lamp);
    }
  }
  // The lamp table is unordered; a fixed order keeps frames identical and puts nearer lamps in front.
  std::sort(placed.begin(), placed.end(), [](const MapDrawList::Placed& first, const MapDrawList::Placed& second) {
    const auto* a = static_cast<const roads::RoadLamp*>(first.what);
    const auto* b = static_cast<const roads::RoadLamp*>(second.what);
    return a->position.y != b->position.y ? a->position.y > b->position.y : a->position.x < b->position.x;
  });
  for (MapDrawList::Placed& entry : placed) {
    items.push_back(std::move(entry.item));
  }
}

// Keeps the order of the given vehicles. Each one's ring, picture, loading icon, status icon and
// label are appended together, so a later vehicle covers all of an earlier one's parts.
void AddVehicles(const MapScene& scene, const MapView& view, const std::vector<const routes::VehicleView*>& vehicles,
                 std::vector<DrawItem>& items) {
  for (const routes::VehicleView* vehicle : vehicles) {
    const float x = vehicle->position.x;
    const float y = vehicle->position.y;
    DrawItem picture;
    picture.kind = DrawItem::Kind::Image;
    picture.image = vehicle->sprite;
    PlaceSquare(picture, view, x, y, VEHICLE_PICTURE_SIZE);
    // The vehicle's own picture decides for the whole group: when it is out of view, its icons and
    // label are dropped too.
    if (!Overlaps(picture, view)) {
      continue;
    }
    if (vehicle->outline) {
      DrawItem ring;
      ring.kind = DrawItem::Kind::Disc;
      ring.at = view.WorldToPixel(x, y);
      // A radius of 0.56 of the picture's width makes the ring slightly wider than the picture: 80
      // pixels across gives a radius of 44.8, so 4.8 show on either side. It goes in first so the
      // picture covers its middle.
      ring.size = {picture.size.x * 0.56F, picture.size.x * 0.56F};
      ring.color = OUTLINE_COLOR;
      items.push_back(ring);
    }
    if (!picture.image.empty()) {
      items.push_back(picture);
    }
    if (vehicle->loadingAnimation && !vehicle->loadingSprite.empty()) {
      // The icon hops between the vehicle and the building's panel, three hops a second.
      const float phase = static_cast<float>(std::fmod(scene.time * 3.0, 1.0));
      // t is 0 at the building and 1 at the vehicle, so unloading runs the same path backwards. At
      // time 10.5 the phase is the fraction of 31.5, which is 0.5, halfway either way.
      const float t = vehicle->loadingToVehicle ? phase : 1.0F - phase;
      const float fromX = vehicle->loadingBuildPosition.x;
      const float fromY = vehicle->loadingBuildPosition.y + 1.2F;
      DrawItem hop;
      hop.kind = DrawItem::Kind::Image;
      hop.image = vehicle->loadingSprite;
      // The sine term lifts the straight path into an arc, 0.4 units high in the middle and zero
      // at both ends.
      PlaceSquare(hop, view, fromX + (x - fromX) * t,
                  fromY + (y - fromY) * t + 0.4F * std::sin(t * std::numbers::pi_v<float>), VEHICLE_ICON_SIZE * 0.8F);
      items.push_back(hop);
    }
    if (!vehicle->icon.empty()) {
      float scale = 1.0F;
      if (vehicle->iconPulse) {
        // One pulse takes two seconds: the scale is 1 at time 0, 1.2 at time 1 and back to 1 at
        // time 2, so it repeats without a jump.
        const float phase = static_cast<float>(std::fmod(scene.time, 2.0) / 2.0);
        scale = 1.0F + 0.2F * std::sin(phase * std::numbers::pi_v<float>);
      }
      DrawItem icon;
      icon.kind = DrawItem::Kind::Image;
      icon.image = vehicle->icon;
      PlaceSquare(icon, view, x, y + VEHICLE_PICTURE_SIZE * 0.75F, VEHICLE_ICON_SIZE * scale);
      items.push_back(icon);
    }
    if (!vehicle->textTerm.empty()) {
      DrawItem label;
      label.kind = DrawItem::Kind::Label;
      label.at = view.WorldToPixel(x, y - VEHICLE_PICTURE_SIZE * 0.5F);
      label.size = {0.0F, 0.3F * view.PixelsPerUnit()};
      label.color = LABEL_COLOR;
      label.text = scene.translate ? scene.translate(vehicle->textTerm) : vehicle->textTerm;
      items.push_back(std::move(label));
    }
  }
}

// Works on a half-open range, and an empty one is fine. The tint is greyed along with the picture,
// as a coloured tint would colour the grey copy again; ground, lines and discs have only their
// colour to change.
void MakeGrey(std::vector<DrawItem>::iterator begin, std::vector<DrawItem>::iterator end) {
  for (auto it = begin; it != end; ++it) {
    if (it->kind == DrawItem::Kind::Label) {
      continue;
    }
    it->color = Grey(it->color);
    it->grey = it->kind == DrawItem::Kind::Image || it->kind == DrawItem::Kind::Lamp;
  }
}

}  // namespace

// The weights add up to 256, so the shift divides by their sum and white stays 255. {255, 214, 64}
// gives 53591 / 256, rounded down to 209. Greying a grey changes nothing.
DrawColor Grey(DrawColor color) {
  const auto light = static_cast<uint8_t>((color.r * 77U + color.g * 150U + color.b * 29U) >> 8U);
  return {light, light, light, color.a};
}

DrawColor GroundColor(int x, int y) {
  // A small integer hash; the standard one differs between libraries and would change the look.
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1U ^ static_cast<uint32_t>(y) * 0x85EBCA77U;
  // Only the lowest two bits pick the colour. Without folding the high bits down, they would
  // depend on the lowest two bits of x and y alone, and the greens would repeat every four cells.
  h ^= h >> 15;
  h *= 0x2C1B3C6DU;
  h ^= h >> 12;
  static constexpr DrawColor GREENS[] = {
      {122, 178, 92, 255}, {116, 172, 88, 255}, {128, 184, 96, 255}, {119, 176, 86, 255}};
  return GREENS[h % 4];
}

// The items stay valid after the temporary builder is gone, because they are moved out of its
// lists and hold no reference to them.
void BuildMapDrawList(const MapScene& scene, const MapView& view, std::vector<DrawItem>& items) {
  MapDrawList().Build(scene, view, items);
}

void MapDrawList::Build(const MapScene& scene, const MapView& view, std::vector<DrawItem>& items) {
  items.clear();
  const CellRange range = VisibleCells(view);
  AddGround(scene, view, range, items);
  AddTiles(scene, view, range, platform::MapLayer::Obstacle, _tiles, items);
  AddTiles(scene, view, range, platform::MapLayer::Road, _tiles, items);
  const std::size_t highlightBegin = items.size();
  AddTiles(scene, view, range, platform::MapLayer::Highlight, _tiles, items);
  const std::size_t highlightEnd = items.size();
  if (scene.roads != nullptr) {
    AddRoutePreview(*scene.roads, view, items);
  }
  if (scene.builds != nullptr) {
    AddBuildings(scene, view, _placed, items);
  }
  if (scene.roads != nullptr) {
    AddLamps(*scene.roads, view, range, _placed, items);
  }
  if (scene.vehicleGrid != nullptr) {
    // A vehicle's picture reaches half its size from its position; the wider margin covers rounding at the edge.
    const MapView::Box box = view.VisibleWorld();
    const float margin = VEHICLE_PICTURE_SIZE;
    scene.vehicleGrid->Query(box.left - margin, box.bottom - margin, box.right + margin, box.top + margin, _vehicles);
    AddVehicles(scene, view, _vehicles, items);
  } else {
    AddVehicles(scene, view, scene.vehicles, items);
  }
  if (scene.grayscale) {
    const auto first = items.begin();
    MakeGrey(first, first + static_cast<std::ptrdiff_t>(highlightBegin));
    MakeGrey(first + static_cast<std::ptrdiff_t>(highlightEnd), items.end());
  }
}

}  // namespace quorvale::app
