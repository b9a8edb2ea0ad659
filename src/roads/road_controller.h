#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "economy/build_controller_collaborators.h"
#include "hexmap/cell.h"
#include "hexmap/cell_set.h"
#include "hexmap/road.h"
#include "hexmap/road_graph.h"
#include "roads/road_highlight.h"
#include "roads/road_level.h"
#include "roads/road_tiles.h"

namespace quorvale::platform {
class PreferenceStore;
class Scheduler;
class TaskRunner;
class TileMap;
}  // namespace quorvale::platform

namespace quorvale::services {
class Toasts;
}

namespace quorvale::economy {
class Build;
class BuildController;
}  // namespace quorvale::economy

namespace quorvale::roads {

// A marker running along the route-preview line: towards each of its points in turn at a steady pace, and gone
// five seconds after it reached the last.
struct RouteTrail {
  static constexpr float SPEED = 5.0F;
  static constexpr float LINGER_SECONDS = 5.0F;
  static constexpr float ARRIVED_SQUARED = 1e-10F;

  std::vector<hexmap::WorldPos> points;
  hexmap::WorldPos position;
  // The point it runs to.
  std::size_t next = 1;
  float lingered = 0.0F;

  void Update(float deltaTime);
  bool Destroyed() const { return next >= points.size() && lingered >= LINGER_SECONDS; }
};

// The route preview the route screens show: a line through world positions and the trails sent along it.
struct RoutePreview {
  bool visible = false;
  std::vector<hexmap::WorldPos> points;
  std::vector<RouteTrail> trails;
};

// Owns the road network: the table of road cells and their links, the cells roads may not cross, the lamps and the
// stored record "roads". Creates, deletes and upgrades stretches of road, draws the road layer and answers
// connectivity questions for the other controllers.
class RoadController final : public economy::RoadController {
 public:
  static constexpr std::string_view SAVE_KEY = keys::ROADS;
  // Deleted road is refunded in this resource whatever its level.
  static constexpr std::string_view REFUND_RESOURCE = "Stone";
  static constexpr std::string_view TERM_DELETE_BUILDING_ROAD = "DeleteBuildingRoad";
  static constexpr float DELETE_BUILDING_ROAD_SECONDS = 3.0F;
  static constexpr double TRAIL_INTERVAL_SECONDS = 4.0;
  static constexpr float ROUTE_LINE_Z = -0.1F;

  struct Platform {
    platform::PreferenceStore& store;
    platform::TileMap& tileMap;
    platform::TaskRunner& taskRunner;
    platform::Scheduler& scheduler;
  };

  // `toasts` tells the player when a deletion kept a building's road. `saveDisabled` is the game controller's
  // development switch, asked at every save.
  RoadController(Platform platform, RoadContent content, services::Toasts& toasts, std::function<bool()> saveDisabled);
  ~RoadController() override;
  RoadController(const RoadController&) = delete;
  RoadController& operator=(const RoadController&) = delete;

  // The building controller is made after this one (it takes this one as its road controller).
  void SetBuildController(economy::BuildController* buildController) { _buildController = buildController; }

  // Network.
  void AddNeighbours(hexmap::Cell tilePosition, hexmap::Cell neighbour);
  // False when the cell was no road or is a building's road position (which is kept).
  bool RemoveNeighbours(hexmap::Cell tilePosition);
  void DrawRoad();
  void ConfirmRoad();
  void DeleteRoad();
  void UpgradeRoad();
  void CreateRoad(hexmap::Cell startPoint, hexmap::Cell targetPoint) override;
  void DeleteRoad(hexmap::Cell startPoint, hexmap::Cell targetPoint) override;
  void SetObstacles();
  void AddObstacle(hexmap::Cell pos) override;
  void RemoveObstacle(hexmap::Cell pos) override;

  // Tiles.
  void SetRoadTies();
  void SetRoadTiles();

  // Queries.
  const RoadLevel& GetRoadLevel(int32_t level) const;
  bool HasRoad(const economy::Build& fromBuild, const economy::Build& toBuild) const;
  std::vector<hexmap::WorldPos> RoadBuilds(const economy::Build& fromBuild, const economy::Build& toBuild) const;

  // Route preview.
  void ShowRoute(const std::vector<hexmap::WorldPos>& path);
  void CreateTrail();
  void HideRoute(const std::vector<hexmap::WorldPos>& path);
  const RoutePreview& Preview() const { return _routePreview; }
  // Moves the preview's trails on and lets the finished ones go; once a frame.
  void UpdateTrails(float deltaTime);

  // Persistence.
  void LoadRoads();
  void SaveRoads();
  void NewGame();
  // Puts the whole road table back as it was (an undone change): tiles redrawn, RoadUpdated raised; not saved.
  void RestoreRoads(hexmap::RoadTable table);
  // The text SaveRoads writes; the upload carries the same.
  std::string RoadsText() const;

  // Road levels the player's profile level unlocks.
  void EnableRoadLevels(int32_t profileLevel);

  // Editing state. ClearState empties what the network side owns (highlight, markers' cells, working path) and then
  // raises StateCleared for the editing side (markers, price panel, hint).
  void ClearState();
  bool RoadMode() const { return _roadMode; }
  void StoreRoadMode(bool roadMode) { _roadMode = roadMode; }
  bool UpgradeMode() const { return _upgradeMode; }
  void SetUpgradeMode(bool upgradeMode) { _upgradeMode = upgradeMode; }
  const std::optional<hexmap::Cell>& StartPoint() const { return _startPoint; }
  void StoreStartPoint(std::optional<hexmap::Cell> point) { _startPoint = point; }
  const std::optional<hexmap::Cell>& TargetPoint() const { return _targetPoint; }
  void StoreTargetPoint(std::optional<hexmap::Cell> point) { _targetPoint = point; }
  // The road being drawn, the stretch selected for upgrading or deleting, or a building's access road.
  const std::vector<hexmap::Cell>& PathWithDirection() const { return _pathWithDirection; }
  void SetPathWithDirection(std::vector<hexmap::Cell> path) { _pathWithDirection = std::move(path); }

  const hexmap::RoadTable& RoadNeighbours() const { return _roadNeighbours; }
  // The road table as it is now, frozen for background searches in the compact form they search fastest: made on
  // the first call after a change and shared until the next one, so that road mode's proposals pay for it once per
  // road edit rather than at every marker move. Nobody writes to a graph once it is made.
  std::shared_ptr<const hexmap::RoadGraph> RoadSnapshot() const;
  // Road mode's proposal between the markers, searched in the background: along the roads in upgrade mode, over open
  // ground otherwise. `then` gets the path on the main thread.
  void SearchProposal(hexmap::Cell startPoint, hexmap::Cell targetPoint,
                      std::function<void(std::vector<hexmap::Cell>)> then) const;
  const std::vector<RoadLevel>& RoadLevels() const { return _roadLevels; }
  const hexmap::CellSet& Obstacles() const { return _obstacles; }
  const RoadLamps& Lamps() const { return _roadLamps; }
  RoadHighlight& Highlight() { return _highlight; }
  const RoadHighlight& Highlight() const { return _highlight; }
  platform::TileMap& Map() const { return _platform.tileMap; }
  platform::TaskRunner& Tasks() const { return _platform.taskRunner; }

  // Roads were added or removed.
  Signal<> RoadUpdated;
  Signal<> StateCleared;

 private:
  // Searches open ground from `startPoint` to `targetPoint` in the background; on the main thread the path becomes
  // the working path and `apply` runs, unless the controller is gone by then.
  void SearchWorkingPath(hexmap::Cell startPoint, hexmap::Cell targetPoint, void (RoadController::*apply)());
  void DeleteAndSaveRoad();

  bool IsBuildRoadPosition(hexmap::Cell cell) const;
  // Every change of the road table goes through here, which lets go of the frozen graph.
  hexmap::RoadTable& EditRoads();

  Platform _platform;
  std::vector<RoadLevel> _roadLevels;
  std::string _obstacleTile;
  services::Toasts& _toasts;
  std::function<bool()> _saveDisabled;
  economy::BuildController* _buildController = nullptr;

  hexmap::RoadTable _roadNeighbours;
  mutable std::shared_ptr<const hexmap::RoadGraph> _roadSnapshot;
  hexmap::CellSet _obstacles;
  RoadLamps _roadLamps;
  std::vector<hexmap::Cell> _pathWithDirection;
  RoadHighlight _highlight;
  RoutePreview _routePreview;
  Connection _trailRepeat;
  std::string _lastSave;
  // Path searches finishing after this controller is gone find it expired.
  std::shared_ptr<bool> _alive;

  bool _roadMode = false;
  bool _upgradeMode = false;
  std::optional<hexmap::Cell> _startPoint;
  std::optional<hexmap::Cell> _targetPoint;
};

}  // namespace quorvale::roads
