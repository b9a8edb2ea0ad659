/*
 * Keeps the road table together with the road tiles, lamps and obstacle set that go with it. A
 * command works on the path in _pathWithDirection, set beforehand or by an asynchronous search,
 * and ends in ClearState, which empties it. Writes to the table go through EditRoads, which drops
 * the graph snapshot shared with searches, and the commands then redraw through SetRoadTiles.
 * SaveRoads writes the record only when its text differs from the last one stored. The route
 * preview is separate: it sends trails along a given list of points.
 */
#include "roads/road_controller.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "hexmap/hex_helper.h"
#include "platform/preference_store.h"
#include "platform/scheduler.h"
#include "platform/task_runner.h"
#include "platform/tile_map.h"
#include "roads/road_record.h"
#include "services/toasts.h"

namespace quorvale::roads {

namespace {

// Stands in for the record when the store has none, and so is also the text the first save is
// compared with.
constexpr std::string_view MISSING_RECORD = "[]";

// GetRoadLevel returns a reference, so its last resort has to outlive the call.
const RoadLevel& FallbackLevel() {
  static const RoadLevel level;
  return level;
}

}  // namespace

RoadController::RoadController(Platform platform, RoadContent content, services::Toasts& toasts,
                               std::function<bool()> saveDisabled)
    : _platform(platform),
      _roadLevels(std::move(content.levels)),
      _obstacleTile(std::move(content.obstacleTile)),
      _toasts(toasts),
      _saveDisabled(std::move(saveDisabled)),
      _highlight(platform.tileMap, *this, content.highlightColor, std::move(content.highlightTile)),
      _alive(std::make_shared<bool>(true)) {
  _platform.tileMap.SetLayerVisible(platform::MapLayer::Highlight, false);
  SetObstacles();
}

RoadController::~RoadController() = default;

bool RoadController::IsBuildRoadPosition(hexmap::Cell cell) const {
  return _buildController != nullptr && _buildController->FindBuildByRoadPosition(cell) != nullptr;
}

// The way to every write: the cached snapshot is dropped before the table is handed out. Don't
// keep the reference across a RoadSnapshot call, or later writes through it would leave that
// snapshot stale.
hexmap::RoadTable& RoadController::EditRoads() {
  _roadSnapshot.reset();
  return _roadNeighbours;
}

// Built on first use after an edit and then shared. A search still running holds its own pointer,
// so an edit in the meantime doesn't change the graph under it.
std::shared_ptr<const hexmap::RoadGraph> RoadController::RoadSnapshot() const {
  if (_roadSnapshot == nullptr) {
    _roadSnapshot = std::make_shared<const hexmap::RoadGraph>(_roadNeighbours);
  }
  return _roadSnapshot;
}

void RoadController::SearchProposal(hexmap::Cell startPoint, hexmap::Cell targetPoint,
                                    std::function<void(std::vector<hexmap::Cell>)> then) const {
  // An upgrade can only follow existing roads, while the other proposals search the ground around
  // the obstacles.
  if (_upgradeMode) {
    hexmap::HexHelper::RoadPathFindingAsync(_platform.taskRunner, startPoint, targetPoint, RoadSnapshot(),
                                            std::move(then));
  } else {
    hexmap::HexHelper::PathFindingAsync(_platform.taskRunner, startPoint, targetPoint, _obstacles, std::move(then));
  }
}

// Links one way only; the opposite link needs its own call. A neighbour already listed is not
// added twice.
void RoadController::AddNeighbours(hexmap::Cell tilePosition, hexmap::Cell neighbour) {
  hexmap::Road& road = EditRoads().GetOrAdd(tilePosition);
  if (std::find(road.Neighbors.begin(), road.Neighbors.end(), neighbour) == road.Neighbors.end()) {
    road.Neighbors.push_back(neighbour);
  }
}

// True only when a road was really taken out, which is what DeleteRoad counts for the refund. A
// building's road position is refused before the table is touched.
bool RoadController::RemoveNeighbours(hexmap::Cell tilePosition) {
  if (IsBuildRoadPosition(tilePosition) || !EditRoads().Remove(tilePosition)) {
    return false;
  }
  // Links are kept both ways by every edit, but a stored record may hold one-way links, so every road is looked at.
  for (auto& [cell, road] : EditRoads()) {
    std::erase(road.Neighbors, tilePosition);
  }
  _platform.tileMap.ClearTile(platform::MapLayer::Road, ToMapCell(tilePosition));
  _roadLamps.erase(tilePosition);
  return true;
}

void RoadController::DrawRoad() {
  LinkPath(EditRoads(), _pathWithDirection);
  SetRoadTiles();
}

void RoadController::ConfirmRoad() {
  if (!_pathWithDirection.empty()) {
    DrawRoad();
    RoadUpdated.Emit();
  }
  ClearState();
}

void RoadController::DeleteRoad() {
  if (_pathWithDirection.empty()) {
    ClearState();
    return;
  }
  int32_t removed = 0;
  bool touchedBuildingRoad = false;
  for (const hexmap::Cell cell : _pathWithDirection) {
    if (_buildController != nullptr && _buildController->IsBuildRoad(cell)) {
      touchedBuildingRoad = true;
    } else if (RemoveNeighbours(cell)) {
      // Only cells that were road are refunded: a search through open ground may pass cells that never were.
      ++removed;
    }
  }
  // On a path of 5 cells with 1 building road and 1 cell of open ground, 3 are removed and 3 units
  // refunded. The remaining roads are redrawn first, as those beside a removed cell have lost a
  // link.
  SetRoadTiles();
  RoadUpdated.Emit();
  if (removed > 0 && _buildController != nullptr) {
    _buildController->AddBonus(REFUND_RESOURCE, removed);
  }
  if (touchedBuildingRoad) {
    _toasts.ShowTerm(TERM_DELETE_BUILDING_ROAD, services::ToastPosition::Bottom, DELETE_BUILDING_ROAD_SECONDS);
  }
  ClearState();
}

void RoadController::UpgradeRoad() {
  if (!_pathWithDirection.empty()) {
    for (const hexmap::Cell cell : _pathWithDirection) {
      hexmap::Road* road = EditRoads().Find(cell);
      // Levels 1, 2 and 3 along a path become 2, 3 and 3; cells without a road are passed over.
      if (road != nullptr && (road->Level == 1 || road->Level == 2)) {
        ++road->Level;
      }
    }
    SetRoadTiles();
  }
  ClearState();
}

// The path arrives through a callback, possibly after the controller is gone. The weak pointer to
// _alive tells the callback so before it touches `this`; only then is the found path stored and
// `apply` run on it.
void RoadController::SearchWorkingPath(hexmap::Cell startPoint, hexmap::Cell targetPoint,
                                       void (RoadController::*apply)()) {
  std::weak_ptr<bool> alive = _alive;
  hexmap::HexHelper::PathFindingAsync(_platform.taskRunner, startPoint, targetPoint, _obstacles,
                                      [this, alive, apply](hexmap::HexHelper::Path path) {
                                        if (alive.expired()) {
                                          return;
                                        }
                                        _pathWithDirection = std::move(path);
                                        (this->*apply)();
                                      });
}

void RoadController::CreateRoad(hexmap::Cell startPoint, hexmap::Cell targetPoint) {
  SearchWorkingPath(startPoint, targetPoint, &RoadController::ConfirmRoad);
}

void RoadController::DeleteRoad(hexmap::Cell startPoint, hexmap::Cell targetPoint) {
  SearchWorkingPath(startPoint, targetPoint, &RoadController::DeleteAndSaveRoad);
}

void RoadController::DeleteAndSaveRoad() {
  DeleteRoad();
  SaveRoads();
}

void RoadController::SetObstacles() {
  // Emptied first, so a repeated read doesn't keep cells whose tile has gone. The upper bounds are
  // exclusive: xMin -2 and xMax 1 read columns -2, -1 and 0.
  _obstacles.Clear();
  const platform::CellBounds bounds = _platform.tileMap.GetCellBounds(platform::MapLayer::Obstacle);
  for (int y = bounds.yMin; y < bounds.yMax; ++y) {
    for (int x = bounds.xMin; x < bounds.xMax; ++x) {
      if (_platform.tileMap.HasTile(platform::MapLayer::Obstacle, {x, y, 0})) {
        _obstacles.Insert({x, y, 0});
      }
    }
  }
}

// The tile and the set change together: searches read only the set, while SetObstacles rebuilds it
// from the tiles.
void RoadController::AddObstacle(hexmap::Cell pos) {
  _platform.tileMap.SetTile(platform::MapLayer::Obstacle, ToMapCell(pos), {_obstacleTile, {}});
  _obstacles.Insert(pos);
}

void RoadController::RemoveObstacle(hexmap::Cell pos) {
  _platform.tileMap.ClearTile(platform::MapLayer::Obstacle, ToMapCell(pos));
  _obstacles.Erase(pos);
}

void RoadController::SetRoadTies() {
  // The qualifier selects the free function; the bare name would find this method instead.
  roads::SetRoadTies(EditRoads());
}

// Goes over all roads, not just the edited cells, because a link made or cut also changes the
// pattern of the road at its other end.
void RoadController::SetRoadTiles() {
  SetRoadTies();
  platform::TileMap& map = _platform.tileMap;
  for (const auto& [cell, road] : _roadNeighbours) {
    const std::string pattern = NeighbourPattern(cell, road);
    if (pattern == EMPTY_PATTERN) {
      continue;
    }
    // A lamp already standing keeps its first rotation, even if the pattern has changed since.
    if (WantsLamp(pattern, road) && !_roadLamps.contains(cell)) {
      _roadLamps.emplace(cell, RoadLamp{cell, ToWorldPos(map.CellToWorld(ToMapCell(cell))), LampRotation(pattern)});
    }
    map.SetTile(platform::MapLayer::Road, ToMapCell(cell),
                {GetRoadLevel(road.Level).GetTileFile(RoadTileName(cell, road)), {}});
  }
  map.RefreshAllTiles(platform::MapLayer::Road);
}

// Falls back in two steps: an unknown level gets level 1's entry, and a list without level 1 gets
// the default one. With levels 1 to 3 listed, asking for 5 gives level 1.
const RoadLevel& RoadController::GetRoadLevel(int32_t level) const {
  const RoadLevel* first = nullptr;
  for (const RoadLevel& candidate : _roadLevels) {
    if (candidate.Level == level) {
      return candidate;
    }
    if (candidate.Level == 1) {
      first = &candidate;
    }
  }
  return first != nullptr ? *first : FallbackLevel();
}

// Searches the live table at once instead of a snapshot; an empty path means the entrances are not
// connected.
bool RoadController::HasRoad(const economy::Build& fromBuild, const economy::Build& toBuild) const {
  return !hexmap::HexHelper::RoadPathFinding(fromBuild.EntrancePosition(), toBuild.EntrancePosition(), _roadNeighbours)
              .empty();
}

std::vector<hexmap::WorldPos> RoadController::RoadBuilds(const economy::Build& fromBuild,
                                                         const economy::Build& toBuild) const {
  const auto path =
      hexmap::HexHelper::RoadPathFinding(fromBuild.EntrancePosition(), toBuild.EntrancePosition(), _roadNeighbours);
  std::vector<hexmap::WorldPos> positions;
  positions.reserve(path.size());
  // The search lists the target first.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    positions.push_back(ToWorldPos(_platform.tileMap.CellToWorld(ToMapCell(*it))));
  }
  return positions;
}

void RoadController::ShowRoute(const std::vector<hexmap::WorldPos>& path) {
  _routePreview.points = path;
  for (hexmap::WorldPos& point : _routePreview.points) {
    point.z = ROUTE_LINE_Z;
  }
  _routePreview.visible = true;
  // The repetition first fires a whole interval later, so the first trail is sent from here.
  CreateTrail();
  // A second preview replaces the first one's repetition instead of sending trails twice as often.
  _trailRepeat = _platform.scheduler.Repeat(TRAIL_INTERVAL_SECONDS, TRAIL_INTERVAL_SECONDS, [this] { CreateTrail(); });
}

void RouteTrail::Update(float deltaTime) {
  // Past the last point the trail stays where it is and only its lingering time grows.
  if (next >= points.size()) {
    lingered += deltaTime;
    return;
  }
  const hexmap::WorldPos target = points[next];
  const float dx = target.x - position.x;
  const float dy = target.y - position.y;
  const float dz = target.z - position.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float step = SPEED * deltaTime;
  // Landing on the target when the step would reach it prevents overshoot, and also takes the case
  // of distance 0, which the division below couldn't handle. With distance 3 and step 1 the trail
  // moves a third of the way.
  if (distance <= step) {
    position = target;
  } else {
    position = {position.x + dx / distance * step, position.y + dy / distance * step,
                position.z + dz / distance * step};
  }
  const float ex = target.x - position.x;
  const float ey = target.y - position.y;
  const float ez = target.z - position.z;
  // Close enough counts as arrived, compared in squares to spare a root. At most one point is
  // passed per call, however long the frame.
  if (ex * ex + ey * ey + ez * ez < ARRIVED_SQUARED) {
    ++next;
  }
}

void RoadController::UpdateTrails(float deltaTime) {
  for (RouteTrail& trail : _routePreview.trails) {
    trail.Update(deltaTime);
  }
  // Finished trails are erased after the loop, as erasing inside it would invalidate the
  // iteration.
  std::erase_if(_routePreview.trails, [](const RouteTrail& trail) { return trail.Destroyed(); });
}

void RoadController::CreateTrail() {
  if (_routePreview.points.empty()) {
    return;
  }
  _routePreview.trails.push_back({_routePreview.points, _routePreview.points.front()});
}

void RoadController::HideRoute(const std::vector<hexmap::WorldPos>& /*path*/) {
  _trailRepeat.Disconnect();
  _routePreview.trails.clear();
  _routePreview.visible = false;
}

void RoadController::LoadRoads() {
  const std::string text = _platform.store.GetString(SAVE_KEY, MISSING_RECORD);
  auto stored = hexmap::RoadTableFromJson(text);
  if (!stored) {
    log::Warn("Stored roads could not be read; the game goes on without them");
  } else {
    for (auto& [cell, road] : *stored) {
      // UpgradeRoad raises only levels 1 and 2, so a road left at 0 could not be upgraded.
      if (road.Level == 0) {
        road.Level = 1;
      }
      EditRoads().Insert(cell, std::move(road));
    }
  }
  // What the store holds is what a save would have to change.
  _lastSave = text;
  if (_buildController != nullptr) {
    _buildController->InitWaterFactory();
  }
  SetRoadTiles();
}

std::string RoadController::RoadsText() const {
  return RoadRecordText(_roadNeighbours);
}

void RoadController::SaveRoads() {
  if (_saveDisabled && _saveDisabled()) {
    return;
  }
  std::string text = RoadsText();
  if (text == _lastSave) {
    return;
  }
  _platform.store.SetString(SAVE_KEY, text);
  // A failed flush leaves the text to be written again at the next save.
  if (_platform.store.Flush()) {
    _lastSave = std::move(text);
  }
}

void RoadController::NewGame() {
  // The tiles have to go while the table still lists their cells; after Clear nothing would say
  // where they are.
  for (const auto& [cell, road] : _roadNeighbours) {
    _platform.tileMap.ClearTile(platform::MapLayer::Road, ToMapCell(cell));
  }
  _roadLamps.clear();
  EditRoads().Clear();
  SetRoadTiles();
  SaveRoads();
}

// Takes over the whole table and leaves saving to the caller. The old table must still be in place
// for the comparison below.
void RoadController::RestoreRoads(hexmap::RoadTable table) {
  // Cells the restored table has no road on lose their tiles; SetRoadTiles draws the others.
  for (const auto& [cell, road] : _roadNeighbours) {
    if (table.Find(cell) == nullptr) {
      _platform.tileMap.ClearTile(platform::MapLayer::Road, ToMapCell(cell));
    }
  }
  // All lamps go, since their rotation may not suit the restored links; SetRoadTiles sets them
  // anew.
  _roadLamps.clear();
  EditRoads() = std::move(table);
  SetRoadTiles();
  RoadUpdated.Emit();
}

void RoadController::EnableRoadLevels(int32_t profileLevel) {
  for (RoadLevel& level : _roadLevels) {
    // Set in both directions: a level asking for profile level 5 opens at 5 and closes again if
    // called with 4.
    level.Enabled = profileLevel >= level.ProfileLevel;
  }
}

void RoadController::ClearState() {
  _highlight.ClearHighlight();
  _startPoint.reset();
  _targetPoint.reset();
  _pathWithDirection.clear();
  // Emitted last, so that listeners find the points and the path already empty.
  StateCleared.Emit();
}

}  // namespace quorvale::roads
