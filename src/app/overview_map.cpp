/*
 * Turns a map's content, its buildings and the current view into a flat list of coloured boxes in
 * window points, ordered back to front. Build renews the obstacle runs when it is given another
 * map, then BuildWithRuns fits the map into the rectangle and appends the boxes. The fit sets the
 * world box and map rectangle that the conversions in both directions share, so it has to come
 * before them. OpenAreaBox stands apart from this and works in world units only.
 */
#include "app/overview_map.h"

#include <algorithm>
#include <limits>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/map_content.h"

namespace quorvale::app {

namespace {

// MapBox sets rows 0.75 apart, so half of that on each side makes runs in neighbouring rows meet
// without overlapping.
constexpr float HALF_ROW = 0.375F;
constexpr DrawColor GROUND{112, 168, 84, 255};
constexpr DrawColor CLOSED_SHADE{24, 30, 40, 150};
constexpr DrawColor BUILD_DOT{255, 246, 214, 255};
constexpr DrawColor BUILD_RIM{60, 48, 40, 255};
constexpr DrawColor VIEW_FRAME{255, 255, 255, 255};
constexpr DrawColor BORDER{40, 46, 56, 255};
// A building's dot, in points: large enough to find, small enough that a row of them stays apart.
constexpr float DOT = 3.0F;

void Extend(WorldBox& box, const hexmap::WorldPos& point) {
  box.left = std::min(box.left, point.x);
  box.right = std::max(box.right, point.x);
  box.bottom = std::min(box.bottom, point.y);
  box.top = std::max(box.top, point.y);
}

// Inside out, so the first Extend sets all four edges; left greater than right means no point was
// added.
WorldBox Empty() {
  constexpr float FAR = std::numeric_limits<float>::max();
  return {FAR, FAR, -FAR, -FAR};
}

WorldBox OutlineBox(const economy::MapArea& area) {
  WorldBox box = Empty();
  for (const hexmap::WorldPos& point : area.outline) {
    Extend(box, point);
  }
  return box;
}

}  // namespace

// Without a territoryOpen function every territory counts as closed and only the starting area is
// measured.
WorldBox OpenAreaBox(const economy::MapContent& map, const std::function<bool(int)>& territoryOpen) {
  WorldBox box = OutlineBox(map.startingArea);
  for (const economy::MapArea& territory : map.territories) {
    if (territoryOpen && territoryOpen(territory.number)) {
      const WorldBox outline = OutlineBox(territory);
      Extend(box, {outline.left, outline.bottom, 0.0F});
      Extend(box, {outline.right, outline.top, 0.0F});
    }
  }
  if (box.left > box.right) {
    // No outline at all: the map's own bounds.
    return OverviewMap::MapBox(map);
  }
  return box;
}

DrawColor OverviewKindColor(std::string_view kind) {
  if (kind == "water") {
    return {86, 158, 214, 255};
  }
  if (kind == "rock") {
    return {150, 144, 136, 255};
  }
  if (kind == "forest") {
    return {52, 108, 54, 255};
  }
  // Any other kind gets this brown, so it still shows on the map.
  return {150, 120, 86, 255};
}

// Only neighbours in the list are merged, so the obstacles need to come row by row with x rising.
// Cells 3, 4 and 5 of one row and kind give one run; a gap, a new row or another kind starts the
// next.
std::vector<OverviewRun> OverviewRuns(const economy::MapContent& map) {
  std::vector<OverviewRun> runs;
  const economy::MapObstacle* first = nullptr;
  const economy::MapObstacle* last = nullptr;
  const auto close = [&] {
    if (first == nullptr) {
      return;
    }
    const hexmap::WorldPos from = economy::MapCellCentre(first->cell);
    const hexmap::WorldPos to = economy::MapCellCentre(last->cell);
    // Centres at x 3 and 5 give a run from 2.5 to 5.5; one y serves both ends because a run never
    // leaves its row.
    runs.push_back({from.x - 0.5F, to.x + 0.5F, from.y - HALF_ROW, from.y + HALF_ROW, OverviewKindColor(first->kind)});
  };
  for (const economy::MapObstacle& obstacle : map.obstacles) {
    const bool continues = last != nullptr && obstacle.cell.y == last->cell.y && obstacle.cell.x == last->cell.x + 1 &&
                           obstacle.kind == last->kind;
    if (!continues) {
      // Has to run before `first` and `last` move on, as it reads both.
      close();
      first = &obstacle;
    }
    last = &obstacle;
  }
  // The last run has no successor to end it; with no obstacles this does nothing.
  close();
  return runs;
}

WorldBox OverviewMap::MapBox(const economy::MapContent& map) {
  // Bounds of 0 to 9 both ways give left -0.5, bottom -0.5, right 10 and top 7.25.
  const economy::MapBounds& b = map.bounds;
  // Odd rows reach half a hex further right.
  return {static_cast<float>(b.xMin) - 0.5F, static_cast<float>(b.yMin) * 0.75F - 0.5F,
          static_cast<float>(b.xMax) + 1.0F, static_cast<float>(b.yMax) * 0.75F + 0.5F};
}

void OverviewMap::Fit(const economy::MapContent& map, UiRect rect) {
  _world = MapBox(map);
  const float width = std::max(_world.right - _world.left, 1.0F);
  const float height = std::max(_world.top - _world.bottom, 1.0F);
  // The smaller ratio keeps the shape: a 20 by 10 world in a 200 by 200 rect gets scale 10, is
  // drawn 200 by 100 and starts 50 points down.
  const float scale = std::min(rect.width / width, rect.height / height);
  const float w = width * scale;
  const float h = height * scale;
  _mapRect = {rect.x + (rect.width - w) * 0.5F, rect.y + (rect.height - h) * 0.5F, w, h};
}

PixelPoint OverviewMap::WorldToPoint(float x, float y) const {
  const float scale = _mapRect.width / std::max(_world.right - _world.left, 1.0F);
  // World y grows upwards and window y downwards, hence the distance from the top edge.
  return {_mapRect.x + (x - _world.left) * scale, _mapRect.y + (_world.top - y) * scale};
}

// The inverse of WorldToPoint, without clamping: a point beside the map gives a position outside
// its box. It divides by the scale, so a fit to a rect with some width must come first.
void OverviewMap::PointToWorld(float px, float py, float& x, float& y) const {
  const float scale = _mapRect.width / std::max(_world.right - _world.left, 1.0F);
  x = _world.left + (px - _mapRect.x) / scale;
  y = _world.top - (py - _mapRect.y) / scale;
}

UiRect OverviewMap::ToPoints(float left, float bottom, float right, float top) const {
  // Kept within the map's rectangle: a view larger than the map, or beside it, is drawn along its edge.
  const PixelPoint a = WorldToPoint(left, top);
  const PixelPoint b = WorldToPoint(right, bottom);
  const float x0 = std::clamp(a.x, _mapRect.x, _mapRect.x + _mapRect.width);
  const float y0 = std::clamp(a.y, _mapRect.y, _mapRect.y + _mapRect.height);
  const float x1 = std::clamp(b.x, _mapRect.x, _mapRect.x + _mapRect.width);
  const float y1 = std::clamp(b.y, _mapRect.y, _mapRect.y + _mapRect.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

void OverviewMap::Build(const OverviewScene& scene, UiRect rect, std::vector<OverviewItem>& items) {
  // Runs are kept by the content's address, so obstacles must not change in place.
  if (_runsOf != &scene.map) {
    _runs = OverviewRuns(scene.map);
    _runsOf = &scene.map;
  }
  BuildWithRuns(scene, rect, _runs, items);
}

void OverviewMap::BuildWithRuns(const OverviewScene& scene, UiRect rect, const std::vector<OverviewRun>& runs,
                                std::vector<OverviewItem>& items) {
  items.clear();
  Fit(scene.map, rect);
  items.push_back({OverviewItem::Kind::Fill, _mapRect, GROUND});
  for (const OverviewRun& run : runs) {
    items.push_back({OverviewItem::Kind::Fill, ToPoints(run.left, run.bottom, run.right, run.top), run.color});
  }
  if (scene.builds != nullptr) {
    for (const auto& build : scene.builds->Builds()) {
      const hexmap::WorldPos at = build->PositionWorld();
      const PixelPoint p = WorldToPoint(at.x, at.y);
      // The rim is a 4-point square under the 3-point dot, leaving half a point showing on each
      // side, whatever the map's scale.
      items.push_back({OverviewItem::Kind::Fill,
                       {p.x - DOT * 0.5F - 0.5F, p.y - DOT * 0.5F - 0.5F, DOT + 1.0F, DOT + 1.0F},
                       BUILD_RIM});
      items.push_back({OverviewItem::Kind::Fill, {p.x - DOT * 0.5F, p.y - DOT * 0.5F, DOT, DOT}, BUILD_DOT});
    }
  }
  // Shaded after the dots, so buildings in closed territories are dimmed too. The shade covers the
  // outline's bounding box, not its exact shape.
  for (const economy::MapArea& territory : scene.map.territories) {
    if (scene.territoryOpen && scene.territoryOpen(territory.number)) {
      continue;
    }
    const WorldBox box = OutlineBox(territory);
    items.push_back({OverviewItem::Kind::Fill, ToPoints(box.left, box.bottom, box.right, box.top), CLOSED_SHADE});
  }
  // The view's frame last: where it runs along the map's edge it is the one that shows.
  items.push_back({OverviewItem::Kind::Frame, _mapRect, BORDER});
  items.push_back({OverviewItem::Kind::Frame,
                   ToPoints(scene.view.left, scene.view.bottom, scene.view.right, scene.view.top), VIEW_FRAME});
}

}  // namespace quorvale::app
