#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "hexmap/cell.h"
#include "roads/road_editing_collaborators.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
class TaskRunner;
}  // namespace quorvale::platform

namespace quorvale::services {
class Analytics;
class Sounds;
class TutorialTriggers;
}  // namespace quorvale::services

namespace quorvale::economy {
class Build;
class BuildController;
class PlacementTool;
class ResourceSelection;
}  // namespace quorvale::economy

namespace quorvale::roads {

class InputController;
class RoadController;
class RoadPrice;

// Road mode: the player's side of road editing. Taps place the start and target markers, markers are dragged, the
// proposal between them is searched in the background and shown with its price, and the price panel's buttons
// confirm, delete or cancel it. A tap on a road outside road mode selects its plain stretch for upgrading. The
// editing state itself (mode flags, marker cells, working path) lives in the road controller, which this drives.
class RoadEditing {
 public:
  // The markers' colliders, in world units around their centres, and how far the pick ray reaches.
  static constexpr float MARKER_RADIUS = 0.5F;
  static constexpr float RAY_LENGTH = 200.0F;
  // The road-building tutorial lets the tap of this hint through while input is closed.
  static constexpr int TUTORIAL_ROAD_TAP_STEP = 4;

  static constexpr std::string_view TERM_START_POINT = "RoadTextStartPoint";
  static constexpr std::string_view TERM_FINISH_POINT = "RoadTextFinishPoint";
  static constexpr std::string_view TERM_DRAG = "RoadTextDrag";
  static constexpr std::string_view TERM_UPGRADE = "RoadTextUpgrade";
  static constexpr std::string_view TERM_CONFIRMATION = "Confirmation";
  static constexpr std::string_view TERM_CONFIRM_DELETE = "ConfirmDeleteRoad";

  // One marker object in the scene; its animator runs while it is shown.
  struct Marker {
    bool visible = false;
    hexmap::WorldPos position;
    bool isDragging = false;
  };

  struct Collaborators {
    services::Analytics& analytics;
    services::Sounds& sounds;
    services::TutorialTriggers& tutorials;
    RoadDialogs& dialogs;
    RoadHud& hud;
    TerritoryGate& territories;
    VehicleSelection& vehicles;
    economy::PlacementTool& placementTool;
    economy::ResourceSelection& resourceSelection;
  };

  struct Platform {
    platform::FrameLoop& frameLoop;
    // The road controller's runner: proposals are posted through the road controller, which knows what they read.
    platform::TaskRunner& taskRunner;
    const platform::Localization& localization;
  };

  // Registers its per-frame step with the frame loop; create it after the input controller.
  RoadEditing(RoadController& roadController, economy::BuildController& buildController, RoadPrice& roadPrice,
              InputController& input, Platform platform, Collaborators collaborators);
  ~RoadEditing();
  RoadEditing(const RoadEditing&) = delete;
  RoadEditing& operator=(const RoadEditing&) = delete;

  // The per-frame touch handling (the frame loop calls it).
  void Update();

  // Buttons and other screens.
  void ClickRoadMode();
  void ConfirmClick();
  void CancelClick();
  void DeleteClick();
  void ClearRoadMode();
  void ShowRoadCreation(const economy::Build& from, const economy::Build& to);
  void SetUpgradeRoad(hexmap::Cell point);
  void TouchDown(hexmap::Cell point);
  void TouchMove(hexmap::Cell point);
  void DisableStartPointDrug() { _dragStartPoint = false; }
  void SetUpgradeMode(bool upgradeMode);
  hexmap::WorldPos TargetPointPos() const;

  // Steps; public because the tutorial and tests drive them too. The two setters return false when the cell was
  // refused (obstacle, no road in upgrade mode, closed territory).
  bool SetStartPoint(hexmap::Cell point);
  bool SetTargetPoint(hexmap::Cell point);
  void DrawPrebuildRoad();
  void SetRoadMode();
  void ClearState();
  void UpdateRoadText(std::string_view term);
  void DragAnim(bool anim);

  // What the screen shows.
  const Marker& StartMarker() const { return _dragRoadStart; }
  const Marker& TargetMarker() const { return _dragRoadTarget; }
  bool HintVisible() const { return _roadTextPanel; }
  const std::string& HintText() const { return _roadText; }
  bool ControlButtonActive() const { return _controllButtonActive; }
  bool GrayscaleVisible() const { return _grayscaleVolume; }
  bool Dragging() const { return _dragStartPoint || _dragTargetPoint; }
  hexmap::Cell CurrentPoint() const { return _currentPoint; }
  // Proposal searches posted and not yet applied or dropped.
  int PendingProposals() const { return _pendingProposals; }

  // A marker moved or a drag began; a drag ended.
  Signal<> onStartDrag;
  Signal<> onEndDrag;

 private:
  enum class Hit { None, Start, Target };

  void OnTouchDown();
  void OnTouchMove();
  void OnTouchUp();
  void OnStateCleared();
  void ApplyProposal(uint64_t generation, std::vector<hexmap::Cell> path);
  hexmap::WorldPos PointerWorld() const;
  Hit PickMarker(hexmap::WorldPos pointer) const;
  bool CanPlace(hexmap::Cell point) const;
  bool SmelteryBuilt() const;
  bool RoadTutorialActive() const;
  void ReportCancel();
  // The delete dialog's OK; the dialog may outlive this object and then does nothing.
  void DeleteConfirmed();
  void EndDrag();

  RoadController& _roadController;
  economy::BuildController& _buildController;
  RoadPrice& _roadPrice;
  InputController& _input;
  const platform::Localization& _localization;
  Collaborators _collaborators;

  hexmap::Cell _currentPoint;
  bool _dragStartPoint = false;
  bool _dragTargetPoint = false;
  hexmap::WorldPos _dragPointOffset;
  Marker _dragRoadStart;
  Marker _dragRoadTarget;
  bool _roadTextPanel = false;
  std::string _roadText;
  bool _controllButtonActive = false;
  bool _grayscaleVolume = false;

  // Every search and every clearing of the state takes a new number; a result is applied only when it carries the
  // newest one, so a superseded proposal or one finishing after road mode was left never reaches the screen.
  uint64_t _proposalGeneration = 0;
  int _pendingProposals = 0;
  // Searches finish on the main thread after this object may be gone.
  std::shared_ptr<RoadEditing*> _self;
  Connection _updater;
  Connection _stateCleared;
};

}  // namespace quorvale::roads
