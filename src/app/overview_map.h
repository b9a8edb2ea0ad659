#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "app/map_draw_list.h"
#include "app/map_view.h"
#include "app/ui_targets.h"

namespace quorvale::economy {
class BuildController;
struct MapContent;
}  // namespace quorvale::economy

namespace quorvale::app {

// The overview map's tap target: a tap moves the camera to the point it shows.
inline constexpr std::string_view OVERVIEW_KEY = "minimap";

// A world box: left, bottom, right, top.
using WorldBox = MapView::Box;

// The box holding the starting area and every open territory's outline: what the zoom-out limit must show whole.
WorldBox OpenAreaBox(const economy::MapContent& map, const std::function<bool(int)>& territoryOpen);

// One filled or outlined box of the overview map, in window points.
struct OverviewItem {
  enum class Kind { Fill, Frame };
  Kind kind = Kind::Fill;
  UiRect rect;
  DrawColor color;

  friend bool operator==(const OverviewItem&, const OverviewItem&) = default;
};

// What the overview map shows this frame; read-only.
struct OverviewScene {
  const economy::MapContent& map;
  std::function<bool(int)> territoryOpen;
  const economy::BuildController* builds = nullptr;
  // The world box in view.
  WorldBox view{};
};

// A row's stretch of one obstacle kind, in world units.
struct OverviewRun {
  float left, right, bottom, top;
  DrawColor color;

  friend bool operator==(const OverviewRun&, const OverviewRun&) = default;
};

// The overview's colour of an obstacle kind.
DrawColor OverviewKindColor(std::string_view kind);
// The runs of a map's obstacles, row by row, from the content's rows as authored.
std::vector<OverviewRun> OverviewRuns(const economy::MapContent& map);

// The whole map, small, in a corner of the window: the ground and its water, rock and forest, the closed territories
// shaded, the buildings as dots and the view's rectangle. The map's bounds are scaled to fit `rect` keeping their
// shape. The obstacles are authored and never move, so their rows are merged into runs once per map and only
// scaled each frame; a frame's cost is the runs, the territories and the buildings, however far the camera is out.
class OverviewMap {
 public:
  void Build(const OverviewScene& scene, UiRect rect, std::vector<OverviewItem>& items);
  // The same with runs the caller made; what Build does once the runs are at hand.
  void BuildWithRuns(const OverviewScene& scene, UiRect rect, const std::vector<struct OverviewRun>& runs,
                     std::vector<OverviewItem>& items);

  // Where the map is drawn within the last rect given, and the conversions through it.
  UiRect MapRect() const { return _mapRect; }
  void PointToWorld(float px, float py, float& x, float& y) const;
  // The window point showing a world position.
  PixelPoint WorldToPoint(float x, float y) const;

  static WorldBox MapBox(const economy::MapContent& map);

 private:
  void Fit(const economy::MapContent& map, UiRect rect);
  UiRect ToPoints(float left, float bottom, float right, float top) const;

  const economy::MapContent* _runsOf = nullptr;
  std::vector<OverviewRun> _runs;
  WorldBox _world{};
  UiRect _mapRect;
};

}  // namespace quorvale::app
