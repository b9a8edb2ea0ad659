#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "hexmap/cell.h"
#include "hexmap/cube.h"
#include "routes/harvest.h"
#include "routes/vehicle_grid.h"

namespace quorvale {
class Random;
}

namespace quorvale::routes {

class RouteController;

// What the map shows of one driving vehicle; the renderer draws it, nothing in the game reads it back.
struct VehicleView {
  hexmap::WorldPos position;
  // The picture for the current driving direction, and that direction (-1 until the vehicle first faced one).
  std::string sprite;
  int direction = -1;
  // The icon above the vehicle (wait icon or, while selected, the carried resource); empty when hidden.
  std::string icon;
  // The icon pulses (scale 1 → 1.2 → 1, two seconds a cycle) while set.
  bool iconPulse = false;
  // The selection outline.
  bool outline = false;
  // The status text shown while selected: a localization term, empty when hidden.
  std::string textTerm;
  // The resource icons jumping between the vehicle and a building's panel item while it loads or unloads.
  bool loadingAnimation = false;
  bool loadingToVehicle = false;
  std::string loadingSprite;
  hexmap::WorldPos loadingBuildPosition;
};

// Drives one vehicle along the road path of its route: loads at the source, unloads at the target, waits while it
// cannot, and tells the route controller when a delivery route is complete. The route controller owns it and calls
// Update every frame.
class MoveController {
 public:
  static constexpr float RETRY_SECONDS = 0.5F;
  static constexpr float ARRIVE_DISTANCE = 0.01F;
  // The share of the straight waypoint distance that a leg takes on average (the turns are cut).
  static constexpr float ROAD_TIME_FACTOR = 0.96F;
  static constexpr std::string_view TERM_STOCK_IS_FULL = "StockIsFull";
  static constexpr std::string_view TERM_NOT_ENOUGH_RESOURCES = "NotEnoughResources";
  static constexpr std::string_view ICON_OVERLOAD = "art/icons/overload.png";
  static constexpr std::string_view ICON_UNDERLOAD = "art/icons/underload.png";

  MoveController(RouteController& routeController, Harvest& harvest);
  ~MoveController();
  MoveController(const MoveController&) = delete;
  MoveController& operator=(const MoveController&) = delete;

  // Searches the road path between the route's entrances and places the vehicle on it; false (and nothing placed)
  // without a path. A resumed route (fromStart false) starts at a random inner waypoint, empty, heading back.
  bool StartMove(bool fromStart, Random& random);
  // Places the vehicle on waypoints already found.
  void StartMove(std::vector<hexmap::Cell> cells, bool fromStart, Random& random);

  // One frame of game time.
  void Update(float deltaTime, double gameTime);

  bool CheckStartResource() const;
  bool CheckFinishResource() const;
  void OnStartPoint();
  void OnFinishPoint();

  void ShowResourceIcon();
  void HideResourceIcon();
  void SetRouteSpeed();
  void SetRoadSpeed();
  // The road network changed: the new path takes effect at the next stop.
  void UpdatePathHandler();
  economy::ResourceType GetHarvestType() const;

  Harvest& GetHarvest() const { return _harvest; }
  const std::vector<hexmap::WorldPos>& Path() const { return _path; }
  const std::vector<hexmap::WorldPos>& NewPath() const { return _newPath; }
  int32_t PathIndex() const { return _pathIndex; }
  int32_t PathLength() const { return _pathLength; }
  float Distance() const { return _distance; }
  int32_t CountResource() const { return _countResource; }
  void SetCountResource(int32_t count) { _countResource = count; }
  bool Return() const { return _return; }
  bool CanMove() const { return _canMove; }
  double WaitUntil() const { return _waitUntil; }
  float RoadSpeed() const { return _roadSpeed; }
  float RouteSpeedFactor() const { return _routeSpeed; }
  const VehicleView& View() const { return _view; }
  RouteController& GetRouteController() const { return _routeController; }
  // Taken off the road; the object lives on until the frame's drive has passed it.
  bool Removed() const { return _removed; }
  // Also takes the vehicle off the route controller's grid: the map stops drawing it at once.
  void MarkRemoved();

  // Set by the route controller: completes the route of this vehicle.
  std::function<void()> OnFinishColonyDelivery;

 private:
  void Move(float deltaTime);
  void WaitToTime(bool isStart, std::function<void()> onEnd, double gameTime);
  hexmap::WorldPos NextPoint();
  void ApplyRotation(hexmap::Cube facing);
  void CalcRoadTime();
  void ApplyNewPath();
  void SetWaitResourceIcon(const std::string& icon);
  void SetIconSprite(const std::string& sprite, bool animate);
  void OnStatusChanged(HarvestStatus status);
  void StartLoadingAnimation(bool isStart);
  void StopLoadingAnimation();
  void TryMove();
  // Waypoint cells of a road path: straight stretches removed, source first.
  std::vector<hexmap::Cell> Waypoints(const std::vector<hexmap::Cell>& roadPath) const;
  std::vector<hexmap::WorldPos> ToWorld(const std::vector<hexmap::Cell>& cells) const;
  static float PathDistance(const std::vector<hexmap::WorldPos>& path);
  hexmap::Cell CellOf(hexmap::WorldPos position) const;
  void LeaveGrid();

  RouteController& _routeController;
  Harvest& _harvest;

  std::vector<hexmap::WorldPos> _path;
  std::vector<hexmap::Cell> _pathCells;
  std::vector<hexmap::WorldPos> _newPath;
  std::vector<hexmap::Cell> _newPathCells;
  int32_t _pathIndex = 0;
  int32_t _pathLength = 0;
  float _distance = 0.0F;
  hexmap::WorldPos _nextPoint;
  hexmap::WorldPos _previousPoint;
  hexmap::Cell _nextCell;
  hexmap::Cell _previousCell;
  bool _return = false;
  bool _canMove = false;
  double _waitUntil = 0.0;
  std::function<void()> _onEndWait;
  int32_t _countResource = 0;
  float _roadSpeed = 1.0F;
  float _routeSpeed = 1.0F;
  float _elapsed = 0.0F;
  bool _showResource = false;
  std::string _previousIcon;
  bool _previousIconSaved = false;
  VehicleView _view;
  bool _removed = false;
  VehicleGrid::Handle _gridHandle = VehicleGrid::NONE;
  Connection _statusConnection;
};

}  // namespace quorvale::routes
