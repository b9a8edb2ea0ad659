/*
 * Drives one vehicle back and forth between the source and target of its route. StartMove turns
 * the road into waypoints, and Update then moves the vehicle from one to the next; at either end
 * it sets a timed wait whose callback loads or unloads. A load or delivery that fails changes the
 * vehicle's status, and Update stops driving and retries at intervals until the status is normal
 * again. A changed road is kept as a pending path and taken over only at an end. The results for
 * drawing are gathered in _view, whose position is also reported to the vehicle grid.
 */
#include "routes/move_controller.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/poi_build.h"
#include "economy/resource.h"
#include "hexmap/hex_helper.h"
#include "platform/tile_map.h"
#include "roads/road_controller.h"
#include "routes/production_stats.h"
#include "routes/route_controller.h"

namespace quorvale::routes {

namespace {

using hexmap::Cell;
using hexmap::HexHelper;
using hexmap::WorldPos;

float Distance3(WorldPos a, WorldPos b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Exact equality is enough, because both paths come from cells converted by the same ToWorld.
bool SamePositions(const std::vector<WorldPos>& a, const std::vector<WorldPos>& b) {
  return a == b;
}

}  // namespace

MoveController::MoveController(RouteController& routeController, Harvest& harvest)
    : _routeController(routeController), _harvest(harvest) {}

MoveController::~MoveController() {
  LeaveGrid();
}

void MoveController::MarkRemoved() {
  // Removal can happen inside a callback that Update or TryMove is running; they test this flag
  // afterwards and stop.
  _removed = true;
  LeaveGrid();
}

void MoveController::LeaveGrid() {
  // Resetting the handle makes a second call harmless, as when the destructor runs after
  // MarkRemoved.
  if (_gridHandle != VehicleGrid::NONE) {
    _routeController.Grid().Remove(_gridHandle);
    _gridHandle = VehicleGrid::NONE;
  }
}

bool MoveController::StartMove(bool fromStart, Random& random) {
  // Set before the connection is made, so this reset does not reach the new handler. Update drives
  // only in the normal status.
  _harvest.SetStatus(HarvestStatus::NORMAL);
  _statusConnection = _harvest.OnStatusChanged.Connect([this](HarvestStatus status) { OnStatusChanged(status); });
  const economy::Build* from = _harvest.FromBuild();
  const economy::Build* to = _harvest.ToBuild();
  if (from == nullptr || to == nullptr) {
    return false;
  }
  const auto& cells = _routeController.FindRoadPath(from->EntrancePosition(), to->EntrancePosition());
  if (cells.empty()) {
    return false;
  }
  // Counts the cells of the whole road, not the reduced list of waypoints.
  _pathLength = static_cast<int32_t>(cells.size());
  StartMove(Waypoints(cells), fromStart, random);
  return true;
}

std::vector<Cell> MoveController::Waypoints(const std::vector<Cell>& roadPath) const {
  auto waypoints = HexHelper::RemoveStraightRoad(roadPath, _routeController.GetRoadController().RoadNeighbours());
  // After the reversal index 0 must be the source end, because Update loads at index 0 and unloads
  // at the last one.
  std::reverse(waypoints.begin(), waypoints.end());
  return waypoints;
}

std::vector<WorldPos> MoveController::ToWorld(const std::vector<Cell>& cells) const {
  const platform::TileMap& map = _routeController.GetRoadController().Map();
  std::vector<WorldPos> positions;
  positions.reserve(cells.size());
  for (Cell cell : cells) {
    const platform::MapPoint point = map.CellToWorld({cell.x, cell.y, cell.z});
    positions.push_back({point.x, point.y, point.z});
  }
  return positions;
}

float MoveController::PathDistance(const std::vector<WorldPos>& path) {
  float distance = 0.0F;
  // Starting at 1 gives a path of no or one point a length of zero.
  for (std::size_t i = 1; i < path.size(); ++i) {
    distance += Distance3(path[i - 1], path[i]);
  }
  return distance;
}

Cell MoveController::CellOf(WorldPos position) const {
  const platform::MapCell cell = _routeController.GetRoadController().Map().WorldToCell({position.x, position.y, 0});
  return {cell.x, cell.y, 0};
}

void MoveController::StartMove(std::vector<Cell> cells, bool fromStart, Random& random) {
  _pathCells = std::move(cells);
  _path = ToWorld(_pathCells);
  // A pending path equal to the current one means that no change is waiting; ApplyNewPath and
  // UpdatePathHandler both test for that.
  _newPathCells = _pathCells;
  _newPath = _path;
  _distance += PathDistance(_path);
  const int32_t count = static_cast<int32_t>(_path.size());
  hexmap::Cube facing;
  if (fromStart || count < 2) {
    _pathIndex = 0;
    if (count >= 2) {
      facing = HexHelper::CubeDirection(_pathCells[0], _pathCells[1]);
    }
  } else {
    // A resumed route starts somewhere along the road, empty, on its way back to the source.
    _pathIndex = count == 2 ? 1 : random.Range(1, count - 1);
    // NextPoint will now count down. The facing below reads the waypoint before the index, so the
    // index must be at least 1 here.
    _return = true;
    facing = HexHelper::CubeDirection(_pathCells[static_cast<std::size_t>(_pathIndex - 1)],
                                      _pathCells[static_cast<std::size_t>(_pathIndex)]);
  }
  if (count > 0) {
    const auto index = static_cast<std::size_t>(_pathIndex);
    // Standing exactly on the next point makes the first Update treat the vehicle as arrived, so
    // one placed at index 0 begins with its loading wait.
    _nextPoint = _previousPoint = _path[index];
    _nextCell = _previousCell = _pathCells[index];
    _view.position = _path[index];
  }
  _canMove = count > 0;
  // Joined here, just before the route controller lists the vehicle, so that the grid's order is the list's.
  if (_gridHandle == VehicleGrid::NONE && !_removed) {
    _gridHandle = _routeController.Grid().Add(_view);
  } else if (_gridHandle != VehicleGrid::NONE) {
    _routeController.Grid().Moved(_gridHandle);
  }
  // Reads _return and both cells, so it has to follow the placement above.
  SetRoadSpeed();
  SetRouteSpeed();
  ApplyRotation(facing);
  CalcRoadTime();
}

void MoveController::Update(float deltaTime, double gameTime) {
  if (gameTime < _waitUntil) {
    return;
  }
  if (_onEndWait) {
    // Moved out and cleared before the call, so the callback runs once and does not depend on the
    // member while it runs.
    auto onEnd = std::move(_onEndWait);
    _onEndWait = nullptr;
    onEnd();
    StopLoadingAnimation();
    // Unloading can complete a delivery and take this vehicle off the road, in which case it must
    // not drive on.
    if (_removed) {
      return;
    }
  }
  if (!_canMove) {
    return;
  }
  if (_harvest.Status() == HarvestStatus::NORMAL) {
    // Only x and y decide the arrival; z is ignored.
    if (std::hypot(_view.position.x - _nextPoint.x, _view.position.y - _nextPoint.y) < ARRIVE_DISTANCE) {
      const int32_t last = static_cast<int32_t>(_path.size()) - 1;
      if (_pathIndex == 0) {
        WaitToTime(
            true, [this] { OnStartPoint(); }, gameTime);
      }
      if (_pathIndex == last) {
        WaitToTime(
            false, [this] { OnFinishPoint(); }, gameTime);
      }
      _previousPoint = _nextPoint;
      _previousCell = _nextCell;
      // The index moves on as soon as an end is reached, before the wait is over. With five
      // waypoints, a vehicle waiting at the source has index 1 and one waiting at the target has
      // index 3, which is what TryMove looks for.
      _nextPoint = NextPoint();
      SetRoadSpeed();
      // False when a wait was just set; the turn is then made by the callback at the end of the
      // wait.
      if (gameTime > _waitUntil) {
        ApplyRotation(HexHelper::CubeDirection(_nextCell, _previousCell));
      }
    }
    Move(deltaTime);
    return;
  }
  _elapsed += deltaTime;
  if (_elapsed >= RETRY_SECONDS) {
    // Subtracting keeps the surplus time, so the retries do not drift. One Update makes at most
    // one attempt, however long the frame was.
    _elapsed -= RETRY_SECONDS;
    TryMove();
  }
}

void MoveController::TryMove() {
  // The index tells which end the vehicle waits at; on a path of three waypoints both ends share index 1, so the
  // status decides there (a vehicle short of a load must not unload, nor one with a load it could not drop reload).
  const int32_t count = static_cast<int32_t>(_path.size());
  // With five waypoints index 1 loads and index 3 unloads; with two, index 1 loads and index 0
  // unloads. With three, index 1 loads for a vehicle short of goods and unloads for one in
  // OVERLOAD.
  if (_pathIndex == 1 && !(count == 3 && _harvest.Status() == HarvestStatus::OVERLOAD)) {
    OnStartPoint();
  }
  if (_removed) {
    return;
  }
  if (_pathIndex == count - 2 && !(count == 3 && _harvest.Status() != HarvestStatus::OVERLOAD)) {
    OnFinishPoint();
  }
}

WorldPos MoveController::NextPoint() {
  const int32_t last = static_cast<int32_t>(_path.size()) - 1;
  const int32_t i = _pathIndex + (_return ? -1 : 1);
  // The direction turns when an end is chosen as the next point, not on arrival. With a last index
  // of 4, stepping from 3 to 4 sets _return, and stepping from 1 to 0 clears it.
  if (i == 0) {
    _return = false;
  }
  if (i == last) {
    _return = true;
  }
  // On a path of one waypoint i would be 1, and the clamp holds the index at 0.
  _pathIndex = std::clamp(i, 0, std::max(last, 0));
  const auto index = static_cast<std::size_t>(_pathIndex);
  _nextCell = _pathCells[index];
  return _path[index];
}

void MoveController::Move(float deltaTime) {
  const RouteGameState& game = _routeController.Game();
  if (game.IsPause()) {
    return;
  }
  const float step = _harvest.Speed() * game.GameSpeed() * _routeSpeed * _roadSpeed * deltaTime;
  WorldPos& position = _view.position;
  const float remaining = Distance3(position, _nextPoint);
  // The vehicle lands exactly on the point instead of passing it, and what is left of the step is
  // not carried into the next leg. The zero test also keeps the division below from dividing by
  // zero.
  if (remaining <= step || remaining == 0.0F) {
    position = _nextPoint;
  } else {
    // With 8 left to go and a step of 2 the share is 0.25, so a quarter of the gap is closed on
    // each axis.
    const float share = step / remaining;
    position.x += (_nextPoint.x - position.x) * share;
    position.y += (_nextPoint.y - position.y) * share;
    position.z += (_nextPoint.z - position.z) * share;
  }
  if (_gridHandle != VehicleGrid::NONE) {
    _routeController.Grid().Moved(_gridHandle);
  }
}

void MoveController::SetRoadSpeed() {
  // The leg takes the speed of the cell being left on the way out and of the cell ahead on the way
  // back. NextPoint has already turned _return at an end, so with five waypoints the leg from 3 to
  // 4 uses cell 4 and the leg from 1 to 0 uses cell 1.
  const Cell cell = _return ? _nextCell : _previousCell;
  const roads::RoadController& roads = _routeController.GetRoadController();
  // A cell without a road leaves the previous speed in force.
  if (const hexmap::Road* road = roads.RoadNeighbours().Find(cell)) {
    _roadSpeed = roads.GetRoadLevel(road->Level).Speed;
  }
}

void MoveController::SetRouteSpeed() {
  _routeSpeed = _routeController.GetRouteSpeed(_harvest);
}

void MoveController::WaitToTime(bool isStart, std::function<void()> onEnd, double gameTime) {
  // LoadingSpeed is used as a duration: a value of 6 at game speed 2 waits for 3.
  _waitUntil = gameTime + _harvest.LoadingSpeed() / _routeController.Game().GameSpeed();
  _onEndWait = [this, onEnd = std::move(onEnd)] {
    // The cells are read when the wait ends, and by then NextPoint has chosen the next leg, so the
    // vehicle turns towards its new course.
    ApplyRotation(HexHelper::CubeDirection(_nextCell, CellOf(_view.position)));
    onEnd();
  };
  // This check only decides about the animation. OnStartPoint repeats it after the wait, and
  // OnFinishPoint goes by what the target accepts, since stocks may change meanwhile.
  if (isStart ? CheckStartResource() : CheckFinishResource()) {
    StartLoadingAnimation(isStart);
  }
}

void MoveController::StartLoadingAnimation(bool isStart) {
  const economy::Build* build = isStart ? _harvest.FromBuild() : _harvest.ToBuild();
  const economy::Resource* resource = _harvest.Resource();
  if (build == nullptr || resource == nullptr) {
    return;
  }
  const economy::BuildResourcesView* panel = _routeController.GetBuildController().FindBuildView(*build);
  // The animation plays only if the building's view exists and is visible; the wait itself is the
  // same either way.
  if (panel == nullptr || !panel->Visible()) {
    return;
  }
  _view.loadingAnimation = true;
  _view.loadingToVehicle = isStart;
  _view.loadingSprite = resource->Sprite();
  _view.loadingBuildPosition = build->PositionWorld();
}

void MoveController::StopLoadingAnimation() {
  _view.loadingAnimation = false;
}

bool MoveController::CheckStartResource() const {
  const economy::Build* source = _harvest.FromBuild();
  const economy::Resource* resource = _harvest.Resource();
  if (source == nullptr || _harvest.ToBuild() == nullptr || resource == nullptr) {
    return false;
  }
  const economy::Resource* out = source->FindOutResource(*resource);
  if (out == nullptr) {
    return false;
  }
  const auto* poi = dynamic_cast<const economy::PoiBuild*>(source);
  // A PoiBuild below its top level gives whatever it has left, while other sources need a full
  // load or an infinite stock. With a capacity of 10 and 7 in stock, the first lets the vehicle
  // load and the second does not.
  if (poi != nullptr && !poi->IsMaxLevel()) {
    return out->Count() > 0;
  }
  return out->Infinity() || out->Count() >= _harvest.Capacity() || out->IsInfinity();
}

bool MoveController::CheckFinishResource() const {
  const economy::Build* target = _harvest.ToBuild();
  const economy::Resource* resource = _harvest.Resource();
  if (target == nullptr || resource == nullptr) {
    return false;
  }
  const economy::Resource* in = target->FindInResource(*resource);
  // Room for a single unit is enough, so 9 of 10 still passes.
  return in != nullptr && in->Count() < in->Capacity();
}

void MoveController::OnStartPoint() {
  if (CheckStartResource()) {
    economy::Build& source = *_harvest.FromBuild();
    // Measured before the removal, so that the difference afterwards shows the ingredients used
    // up: 30 before and 24 after is recorded as 6.
    const int64_t stockBefore = IngredientStock(source);
    _countResource = source.RemoveResource(*_harvest.Resource(), _harvest.Capacity());
    if (common::Epoch::HasClock()) {
      _routeController.Stats().RecordLoad(_harvest.Resource()->Name(), source.Name(), _harvest.ToBuild()->Name(),
                                          _countResource, static_cast<int32_t>(stockBefore - IngredientStock(source)),
                                          common::Epoch::Current());
    }
    _harvest.SetStatus(HarvestStatus::NORMAL);
  } else {
    // This status makes Update stop driving and call TryMove at intervals.
    _harvest.SetStatus(HarvestStatus::UNDERLOAD);
  }
  // Has to follow SetStatus, because it reads the status: a successful load clears the icon and a
  // failed one shows it.
  SetWaitResourceIcon(std::string(ICON_UNDERLOAD));
  // A pending road is taken over only at the ends, not in the middle of a leg.
  ApplyNewPath();
}

void MoveController::OnFinishPoint() {
  economy::Build* target = _harvest.ToBuild();
  economy::Build* source = _harvest.FromBuild();
  const economy::Resource* resource = _harvest.Resource();
  if (target == nullptr || source == nullptr || resource == nullptr) {
    return;
  }
  // A missing input entry counts as a filled requirement. With 8 of 10 in stock and 3 on board, 11
  // reaches the capacity and this delivery completes it.
  const economy::Resource* in = target->FindInResource(*resource);
  // Decided before unloading: this delivery fills the requirement.
  bool completes = target->CanLevelUp() && (in == nullptr || _countResource + in->Count() >= in->Capacity());
  const economy::Resource* out = source->FindOutResource(*resource);
  const auto* poi = dynamic_cast<const economy::PoiBuild*>(source);
  // A PoiBuild below its top level that has run out also ends the delivery, but not while another
  // vehicle on the same route still carries a load.
  if (poi != nullptr && !poi->IsMaxLevel() && (out == nullptr || out->Count() == 0)) {
    bool othersCarry = false;
    for (const auto& other : _routeController.MoveControllers()) {
      if (other.get() != this && other->CountResource() > 0 && other->GetHarvest().SameRoute(_harvest)) {
        othersCarry = true;
        break;
      }
    }
    completes = completes || !othersCarry;
  }
  const int32_t added = target->AddResource(*resource, _countResource);
  if (common::Epoch::HasClock()) {
    _routeController.Stats().RecordUnload(resource->Name(), source->Name(), target->Name(), added,
                                          common::Epoch::Current());
  }
  // Only a delivery that adds nothing keeps the load on board for a retry; once something is
  // accepted, the vehicle counts as empty.
  if (added == 0) {
    _harvest.SetStatus(HarvestStatus::OVERLOAD);
  } else {
    _harvest.SetStatus(HarvestStatus::NORMAL);
    _countResource = 0;
  }
  SetWaitResourceIcon(std::string(ICON_OVERLOAD));
  ApplyNewPath();
  // Comes last because the callback may remove the vehicle, and it runs from a copy so that it
  // survives a change of the member.
  if (completes && OnFinishColonyDelivery) {
    // May take this vehicle off the road; nothing of it is touched afterwards.
    auto finish = OnFinishColonyDelivery;
    finish();
  }
}

void MoveController::ApplyNewPath() {
  if (SamePositions(_newPath, _path)) {
    return;
  }
  // _nextPoint is not touched, so the leg already chosen is driven to its end before NextPoint
  // reads the new path.
  _path = _newPath;
  _pathCells = _newPathCells;
  // The index carries over; a shorter path must not leave it past the end.
  _pathIndex = std::clamp(_pathIndex, 0, std::max(static_cast<int32_t>(_path.size()) - 1, 0));
  CalcRoadTime();
}

void MoveController::UpdatePathHandler() {
  const economy::Build* from = _harvest.FromBuild();
  const economy::Build* to = _harvest.ToBuild();
  if (from == nullptr || to == nullptr) {
    return;
  }
  const auto& cells = _routeController.FindRoadPath(from->EntrancePosition(), to->EntrancePosition());
  // Without a connecting road the current and pending paths both stay as they are.
  if (cells.empty()) {
    return;
  }
  std::vector<Cell> waypointCells = Waypoints(cells);
  std::vector<WorldPos> waypoints = ToWorld(waypointCells);
  if (SamePositions(waypoints, _path)) {
    // The road came back as it was: a change still pending would lead onto road that is gone.
    if (!SamePositions(_newPath, _path)) {
      _newPath = _path;
      _newPathCells = _pathCells;
      _pathLength = static_cast<int32_t>(cells.size());
      _distance = PathDistance(_path);
    }
    return;
  }
  _newPath = std::move(waypoints);
  _newPathCells = std::move(waypointCells);
  _pathLength = static_cast<int32_t>(cells.size());
  // The distance changes at once, but the road time follows only when ApplyNewPath takes the path
  // over.
  _distance = PathDistance(_newPath);
}

void MoveController::CalcRoadTime() {
  // Only the vehicle's own speed enters here, not the road, route or game speed. It must not be
  // zero.
  _harvest.SetRoadTime(_distance * ROAD_TIME_FACTOR / _harvest.Speed() + _harvest.LoadingSpeed());
}

void MoveController::ApplyRotation(hexmap::Cube facing) {
  const auto x = static_cast<float>(facing.x);
  const auto y = static_cast<float>(facing.y);
  const auto z = static_cast<float>(facing.z);
  const float length = std::sqrt(x * x + y * y + z * z);
  // No direction, as between two equal cells: the vehicle keeps its facing, and the division by
  // zero below is avoided.
  if (length == 0.0F) {
    return;
  }
  // nearbyint rounds halves to even in the default rounding mode.
  const hexmap::Cube unit{static_cast<int>(std::nearbyint(x / length)), static_cast<int>(std::nearbyint(y / length)),
                          static_cast<int>(std::nearbyint(z / length))};
  // A facing of (3, -3, 0) has a length of about 4.24 and rounds to (1, -1, 0). If the rounded
  // vector matches no direction, the view is left unchanged; without sprites only the direction
  // number is set.
  const auto* sprites = _harvest.Sprites();
  for (int i = 0; i < hexmap::DIRECTION_COUNT; ++i) {
    if (HexHelper::DirectionVector(static_cast<hexmap::Direction>(i)) == unit) {
      _view.direction = i;
      if (sprites != nullptr) {
        _view.sprite = (*sprites)[static_cast<std::size_t>(i)];
      }
      return;
    }
  }
}

void MoveController::SetIconSprite(const std::string& sprite, bool animate) {
  // An unchanged sprite also leaves the pulse as it was, which is why ShowResourceIcon switches
  // the pulse off itself.
  if (_view.icon == sprite) {
    return;
  }
  _view.icon = sprite;
  _view.iconPulse = animate && !sprite.empty();
}

void MoveController::SetWaitResourceIcon(const std::string& icon) {
  // While the resource icon is shown, changes of status must not replace it.
  if (_showResource) {
    return;
  }
  if (_harvest.Status() != HarvestStatus::NORMAL) {
    SetIconSprite(icon, true);
  } else {
    SetIconSprite("", false);
  }
}

void MoveController::ShowResourceIcon() {
  const economy::Resource* resource = _harvest.Resource();
  const std::string sprite = resource ? resource->Sprite() : std::string();
  // On a repeated call the icon is already the resource's, and storing it would lose the one
  // HideResourceIcon has to bring back.
  if (_view.icon != sprite) {
    _previousIcon = _view.icon;
  }
  SetIconSprite(sprite, false);
  _view.iconPulse = false;
  _view.outline = true;
  _showResource = true;
  switch (_harvest.Status()) {
    case HarvestStatus::NORMAL:
      _view.textTerm.clear();
      break;
    case HarvestStatus::OVERLOAD:
      _view.textTerm = TERM_STOCK_IS_FULL;
      break;
    case HarvestStatus::UNDERLOAD:
      _view.textTerm = TERM_NOT_ENOUGH_RESOURCES;
      break;
  }
}

void MoveController::HideResourceIcon() {
  _showResource = false;
  // The restored icon pulses unless it is empty.
  SetIconSprite(_previousIcon, true);
  _view.textTerm.clear();
  _view.outline = false;
}

void MoveController::OnStatusChanged(HarvestStatus status) {
  // Other statuses leave the text alone; ShowResourceIcon sets it for them.
  if (status == HarvestStatus::NORMAL) {
    _view.textTerm.clear();
  }
}

economy::ResourceType MoveController::GetHarvestType() const {
  const economy::Resource* resource = _harvest.Resource();
  // A vehicle without a resource reports ALL.
  return resource ? resource->Type() : economy::ResourceType::ALL;
}

}  // namespace quorvale::routes
