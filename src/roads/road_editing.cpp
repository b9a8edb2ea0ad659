/*
 * Turns pointer input and button calls into changes of the road controller's editing state, and
 * mirrors that state in two markers, a hint text and a price panel. Once a frame Update finds the
 * cell under the pointer and passes presses, moves and releases to the touch steps, which set the
 * marker cells. Setting the target, or the start once a target exists, posts a background search
 * whose result comes back through ApplyProposal. SetRoadMode is the one switch in and out of
 * editing; leaving clears the controller's state, and its StateCleared signal then resets the
 * markers and panels here.
 */
#include "roads/road_editing.h"

#include <exception>
#include <utility>

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "hexmap/hex_helper.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/task_runner.h"
#include "platform/tile_map.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "roads/road_price.h"
#include "roads/road_tiles.h"
#include "services/analytics.h"
#include "services/sounds.h"
#include "services/tutorial_triggers.h"

namespace quorvale::roads {

using hexmap::Cell;
using hexmap::WorldPos;
using services::SoundId;

// Only references are kept, so everything passed in must outlive this object. `_self` holds `this`
// for callbacks that finish later: they take a weak pointer to it and so can tell whether the
// object still exists.
RoadEditing::RoadEditing(RoadController& roadController, economy::BuildController& buildController,
                         RoadPrice& roadPrice, InputController& input, Platform platform, Collaborators collaborators)
    : _roadController(roadController),
      _buildController(buildController),
      _roadPrice(roadPrice),
      _input(input),
      _localization(platform.localization),
      _collaborators(collaborators),
      _self(std::make_shared<RoadEditing*>(this)) {
  _updater = platform.frameLoop.AddUpdater([this](float) { Update(); });
  _stateCleared = _roadController.StateCleared.Connect([this] { OnStateCleared(); });
}

RoadEditing::~RoadEditing() = default;

WorldPos RoadEditing::PointerWorld() const {
  const auto world = _input.camera().ScreenToWorld(_input.input().PointerPosition());
  return {world[0], world[1], 0.0F};
}

void RoadEditing::Update() {
  const platform::Input& pointer = _input.input();
  // While the interface has focus the whole step is skipped, so a tap on a button does not also
  // place a marker under it.
  if (pointer.InterfaceHasFocus()) {
    return;
  }
  try {
    // SetRoadMode also switches upgrade mode off, so after this the road-mode branch below is
    // skipped in the same step and the branch for taps outside road mode is tried instead.
    if (_roadController.UpgradeMode() && _input.Click()) {
      if (_roadController.RoadMode()) {
        SetRoadMode();
      }
      _collaborators.analytics.RoadUpgradeCancel();
    }
    if (_roadController.RoadMode()) {
      const WorldPos world = PointerWorld();
      // The offset taken when a marker was grabbed keeps it from jumping to the pointer. A marker
      // at x = 4.0 grabbed at 4.5 gives -0.5, so a pointer moved to 6.5 means 6.0.
      const WorldPos shifted{world.x + _dragPointOffset.x, world.y + _dragPointOffset.y, 0.0F};
      _currentPoint = ToCell(_roadController.Map().WorldToCell(ToMapPoint(shifted)));
      // Over a building the cell becomes the building's road position, so roads are led to its
      // access point rather than into it.
      if (const economy::Build* build = _buildController.FindBuildByPosition(_currentPoint)) {
        _currentPoint = build->RoadPosition();
      }
      const bool tutorialTap = RoadTutorialActive() && _collaborators.tutorials.StepIndex() == TUTORIAL_ROAD_TAP_STEP;
      if (pointer.PointerPressed() && (_input.Enabled() || tutorialTap)) {
        OnTouchDown();
      }
      // A press and its release may fall into one frame; the move step belongs to the frames in between.
      if (pointer.PointerHeld() && !pointer.PointerPressed()) {
        OnTouchMove();
      }
      // Tested after the press, so a press and release in one frame run in that order.
      if (pointer.PointerReleased()) {
        OnTouchUp();
      }
    } else if (!_collaborators.vehicles.HasSelectedVehicle() && _input.Click() &&
               !_collaborators.placementTool.IsOpen()) {
      const Cell cell = ToCell(_roadController.Map().WorldToCell(ToMapPoint(PointerWorld())));
      if (_roadController.Map().HasTile(platform::MapLayer::Road, ToMapCell(cell)) && SmelteryBuilt()) {
        SetUpgradeRoad(cell);
      }
    }
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

bool RoadEditing::RoadTutorialActive() const {
  const services::TutorialTriggers& tutorials = _collaborators.tutorials;
  return tutorials.Active() && tutorials.Type() == services::TutorialType::ROAD_CREATE;
}

// A missing building, or one that is not a LevelBuild, makes the cast yield null and counts as not
// built, as does one still in its base state.
bool RoadEditing::SmelteryBuilt() const {
  const auto* smeltery =
      dynamic_cast<const economy::LevelBuild*>(_buildController.GetBuild(economy::BuildController::NAME_SMELTERY));
  return smeltery != nullptr && !smeltery->IsBaseBuild();
}

void RoadEditing::TouchDown(Cell point) {
  _currentPoint = point;
  OnTouchDown();
}

// Acts as a drag of the target marker without a grab. The drag flag stays set afterwards; a later
// touch-up clears it through EndDrag.
void RoadEditing::TouchMove(Cell point) {
  _currentPoint = point;
  _dragTargetPoint = true;
  OnTouchMove();
}

// What a press means depends on which cells are stored: without a start it places the start,
// without a target it places the target, and with both it tries to grab a marker.
void RoadEditing::OnTouchDown() {
  if (!_roadController.StartPoint()) {
    SetUpgradeMode(false);
    // A refused cell (obstacle, closed territory) leaves the player where they were: same hint, no sound.
    if (SetStartPoint(_currentPoint)) {
      UpdateRoadText(TERM_FINISH_POINT);
      _collaborators.sounds.Play(SoundId::RoadCreation);
    }
    return;
  }
  if (!_roadController.TargetPoint()) {
    if (SetTargetPoint(_currentPoint)) {
      DragAnim(true);
      UpdateRoadText(TERM_DRAG);
      _collaborators.sounds.Play(SoundId::RoadCreation);
    }
    return;
  }
  // Grabbing goes by the exact pointer position, not by `_currentPoint`, which is already rounded
  // to a cell and may be snapped to a building.
  const WorldPos pointer = PointerWorld();
  const Hit hit = PickMarker(pointer);
  if (hit == Hit::None) {
    return;
  }
  _dragStartPoint = hit == Hit::Start;
  // The road-building tutorial keeps the start where it is; only the target can be grabbed.
  if (_dragStartPoint && RoadTutorialActive()) {
    _dragStartPoint = false;
    return;
  }
  _dragTargetPoint = hit == Hit::Target;
  _input.camera().SetPanAllowed(false);
  DragAnim(false);
  const Marker& marker = hit == Hit::Start ? _dragRoadStart : _dragRoadTarget;
  _dragPointOffset = {marker.position.x - pointer.x, marker.position.y - pointer.y, 0.0F};
  onStartDrag.Emit();
}

// Comparing with the stored cell means a pointer resting on an accepted cell starts no further
// searches. A refused cell is never stored, so it is tried again on the next move.
void RoadEditing::OnTouchMove() {
  if (_dragStartPoint && _roadController.StartPoint() != _currentPoint) {
    SetStartPoint(_currentPoint);
    onStartDrag.Emit();
  }
  if (_dragTargetPoint && _roadController.TargetPoint() != _currentPoint) {
    SetTargetPoint(_currentPoint);
    onStartDrag.Emit();
  }
}

void RoadEditing::OnTouchUp() {
  if (Dragging()) {
    DragAnim(true);
    // Emitted before EndDrag resets the flags, so listeners still see Dragging() as true.
    onEndDrag.Emit();
  }
  EndDrag();
}

void RoadEditing::EndDrag() {
  _dragStartPoint = false;
  _dragTargetPoint = false;
  // Without this reset the next tap would be shifted by the last drag's offset.
  _dragPointOffset = {};
  // A closed input gate keeps the camera still; only the gate may open it again.
  if (!_collaborators.tutorials.Active() && _input.Enabled()) {
    _input.camera().SetPanAllowed(true);
  }
}

RoadEditing::Hit RoadEditing::PickMarker(WorldPos pointer) const {
  auto distance2 = [&](const Marker& marker) {
    const float dx = marker.position.x - pointer.x;
    const float dy = marker.position.y - pointer.y;
    return dx * dx + dy * dy;
  };
  // Squared distances save the root: the limit is 0.25, so a pointer off by (0.25, 0.25) gives
  // 0.125 and hits, while (0.5, 0.25) gives 0.3125 and misses.
  const float limit = MARKER_RADIUS * MARKER_RADIUS;
  const bool onStart = _dragRoadStart.visible && distance2(_dragRoadStart) <= limit;
  const bool onTarget = _dragRoadTarget.visible && distance2(_dragRoadTarget) <= limit;
  if (onStart && onTarget) {
    // Both markers under the pointer: the nearer one is meant, and on a tie (one cell) the target, since the player
    // moves the road on from its end.
    return distance2(_dragRoadStart) < distance2(_dragRoadTarget) ? Hit::Start : Hit::Target;
  }
  if (onTarget) {
    return Hit::Target;
  }
  return onStart ? Hit::Start : Hit::None;
}

bool RoadEditing::CanPlace(Cell point) const {
  const platform::TileMap& map = _roadController.Map();
  if (map.HasTile(platform::MapLayer::Obstacle, ToMapCell(point))) {
    return false;
  }
  // In upgrade mode markers may stand only on existing road, so the mode must be set before the
  // points are.
  if (_roadController.UpgradeMode() && !map.HasTile(platform::MapLayer::Road, ToMapCell(point))) {
    return false;
  }
  return _collaborators.territories.IsOpen();
}

// A refused cell changes nothing: the stored start and the marker stay as they were. The cell is
// stored before the search is posted, because DrawPrebuildRoad reads it back from the controller.
bool RoadEditing::SetStartPoint(Cell point) {
  if (!CanPlace(point)) {
    return false;
  }
  _roadController.StoreStartPoint(point);
  _dragRoadStart.visible = true;
  _dragRoadStart.position = ToWorldPos(_roadController.Map().CellToWorld(ToMapCell(point)));
  if (_roadController.TargetPoint()) {
    DrawPrebuildRoad();
  }
  return true;
}

bool RoadEditing::SetTargetPoint(Cell point) {
  if (!CanPlace(point)) {
    return false;
  }
  _roadController.StoreTargetPoint(point);
  _dragRoadTarget.visible = true;
  _dragRoadTarget.position = ToWorldPos(_roadController.Map().CellToWorld(ToMapCell(point)));
  DrawPrebuildRoad();
  return true;
}

void RoadEditing::DrawPrebuildRoad() {
  const auto& start = _roadController.StartPoint();
  const auto& target = _roadController.TargetPoint();
  if (!start || !target) {
    return;
  }
  // If the target moves twice quickly, the searches carry, say, 7 and 8; when 7 reports back the
  // counter is already 8 and its path is dropped.
  const uint64_t generation = ++_proposalGeneration;
  ++_pendingProposals;
  std::weak_ptr<RoadEditing*> self = _self;
  auto then = [self, generation](std::vector<Cell> path) {
    if (auto alive = self.lock()) {
      (*alive)->ApplyProposal(generation, std::move(path));
    }
  };
  _roadController.SearchProposal(*start, *target, std::move(then));
}

void RoadEditing::ApplyProposal(uint64_t generation, std::vector<Cell> path) {
  // Counted down before the checks, so dropped results leave the pending count too.
  --_pendingProposals;
  if (generation != _proposalGeneration || !_roadController.RoadMode()) {
    return;
  }
  _roadController.SetPathWithDirection(std::move(path));
  _roadController.Highlight().ClearHighlight();
  _roadPrice.Show(_roadController.PathWithDirection());
  _roadController.Highlight().DrawHighlightRoad(_roadController.PathWithDirection());
}

void RoadEditing::SetUpgradeMode(bool upgradeMode) {
  _roadController.SetUpgradeMode(upgradeMode);
}

void RoadEditing::SetUpgradeRoad(Cell point) {
  if (!_roadController.RoadMode()) {
    // Set before entering road mode so that the hint SetRoadMode shows is already the upgrade
    // text.
    SetUpgradeMode(true);
    SetRoadMode();
  }
  // Needed again because SetRoadMode ends by switching upgrade mode off.
  SetUpgradeMode(true);
  const std::vector<Cell> ends = hexmap::HexHelper::FindRoadStartEnd(point, point, _roadController.RoadNeighbours());
  // Two ends put a marker on each; a single end takes both markers; with none, both go on the
  // tapped cell.
  const Cell first = ends.empty() ? point : ends[0];
  SetStartPoint(first);
  SetTargetPoint(ends.size() >= 2 ? ends[1] : first);
  DragAnim(true);
  _collaborators.analytics.RoadUpgradeMode();
  _collaborators.sounds.Play(SoundId::Click);
}

void RoadEditing::ConfirmClick() {
  // Runs while road mode is still on, since leaving it empties the working path. When confirming
  // fails, the player stays in road mode with the proposal intact.
  if (!_roadPrice.Confirm(_roadController.PathWithDirection())) {
    _collaborators.sounds.Play(SoundId::Notification);
    return;
  }
  if (_roadController.RoadMode()) {
    SetRoadMode();
  }
  _collaborators.sounds.Play(SoundId::RoadCreate);
}

void RoadEditing::CancelClick() {
  if (!_input.Enabled()) {
    return;
  }
  // Reported before SetRoadMode, which clears the upgrade flag that decides between the two cancel
  // events.
  ReportCancel();
  if (_roadController.RoadMode()) {
    SetRoadMode();
  }
  _collaborators.sounds.Play(SoundId::Cancel);
}

void RoadEditing::DeleteClick() {
  auto onOk = [self = std::weak_ptr(_self)] {
    if (auto alive = self.lock()) {
      (*alive)->DeleteConfirmed();
    }
  };
  _collaborators.dialogs.ShowConfirmation(_localization.Get(TERM_CONFIRMATION), _localization.Get(TERM_CONFIRM_DELETE),
                                          std::move(onOk));
}

void RoadEditing::DeleteConfirmed() {
  // The path is read when the player presses OK, not when the dialog opened, and before leaving
  // road mode empties it.
  _roadPrice.Delete(_roadController.PathWithDirection());
  if (_roadController.RoadMode()) {
    SetRoadMode();
  }
  _collaborators.sounds.Play(SoundId::RoadDelete);
}

void RoadEditing::ReportCancel() {
  if (_roadController.UpgradeMode()) {
    _collaborators.analytics.RoadUpgradeCancel();
  } else {
    _collaborators.analytics.RoadCreationCancel();
  }
}

void RoadEditing::ClickRoadMode() {
  if (!_input.Enabled()) {
    return;
  }
  if (_roadController.RoadMode()) {
    ReportCancel();
  } else {
    _collaborators.analytics.RoadCreationStart();
  }
  SetRoadMode();
}

void RoadEditing::ClearRoadMode() {
  // SetRoadMode toggles, so without this test a call outside road mode would switch it on.
  if (_roadController.RoadMode()) {
    SetRoadMode();
  }
}

void RoadEditing::ShowRoadCreation(const economy::Build& from, const economy::Build& to) {
  // From any state: a road mode already on is left first, so the proposal starts from clean markers.
  if (_roadController.RoadMode()) {
    SetRoadMode();
  }
  SetRoadMode();
  // The markers are clean here, so setting the start posts no search and only the target's call
  // does.
  SetStartPoint(from.RoadPosition());
  SetTargetPoint(to.RoadPosition());
  DragAnim(true);
  UpdateRoadText(TERM_DRAG);
}

void RoadEditing::SetRoadMode() {
  const bool roadMode = !_roadController.RoadMode();
  // Stored before ClearState, so whoever reacts to StateCleared already sees the new mode.
  _roadController.StoreRoadMode(roadMode);
  platform::TileMap& map = _roadController.Map();
  if (roadMode) {
    _controllButtonActive = true;
    map.SetLayerVisible(platform::MapLayer::Highlight, true);
    _collaborators.resourceSelection.HideAllResources();
    UpdateRoadText(TERM_START_POINT);
  } else {
    _controllButtonActive = false;
    map.SetLayerVisible(platform::MapLayer::Highlight, false);
    ClearState();
    _collaborators.resourceSelection.SelectDefaultResources();
  }
  _collaborators.hud.SetRoadMode(roadMode);
  _grayscaleVolume = roadMode;
  // Comes last because the hint above depends on the flag. Each switch therefore ends in plain
  // creation mode, and callers wanting upgrade mode set it afterwards.
  SetUpgradeMode(false);
}

// The controller empties its part and raises StateCleared, which brings control back to
// OnStateCleared for this side.
void RoadEditing::ClearState() {
  _roadController.ClearState();
}

void RoadEditing::OnStateCleared() {
  // Whatever search is still running belongs to a proposal that no longer exists.
  ++_proposalGeneration;
  _dragRoadStart.visible = false;
  _dragRoadTarget.visible = false;
  _roadPrice.Hide();
  DragAnim(false);
  _roadTextPanel = false;
  // A drag cut short by leaving road mode gets no touch-up of its own; end it here so the camera pans again.
  if (Dragging()) {
    EndDrag();
  }
}

// Upgrade mode overrides the requested term, so callers need not check the mode themselves.
void RoadEditing::UpdateRoadText(std::string_view term) {
  const std::string_view shown = _roadController.UpgradeMode() ? TERM_UPGRADE : term;
  _roadText = _localization.Get(shown);
  _roadTextPanel = true;
}

// Hidden markers are skipped, so callers place the markers before starting the animation.
void RoadEditing::DragAnim(bool anim) {
  for (Marker* marker : {&_dragRoadStart, &_dragRoadTarget}) {
    if (marker->visible) {
      marker->isDragging = anim;
    }
  }
}

WorldPos RoadEditing::TargetPointPos() const {
  // Without a target this yields the world position of cell (0, 0, 0), which callers cannot tell
  // from a real target there.
  const Cell cell = _roadController.TargetPoint().value_or(Cell{0, 0, 0});
  return ToWorldPos(_roadController.Map().CellToWorld(ToMapCell(cell)));
}

}  // namespace quorvale::roads
