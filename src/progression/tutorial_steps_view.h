#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/map_content.h"
#include "economy/resource.h"
#include "hexmap/cell.h"
#include "progression/tutorial_content.h"
#include "progression/tutorial_item_view.h"
#include "services/tutorial_triggers.h"
#include "shell/window.h"

namespace quorvale::platform {
class Camera;
class FrameLoop;
class PreferenceStore;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
}
namespace quorvale::services {
class Analytics;
}
namespace quorvale::shell {
class WindowManager;
}

namespace quorvale::progression {

// What a hint's button does for the player, pressed as the player would press it. Each press of something that is
// not there is skipped.
class TutorialWorld {
 public:
  virtual ~TutorialWorld() = default;
  // The item of `resource` on building `build`'s panel.
  virtual void PressItem(std::string_view build, std::string_view resource) = 0;
  virtual void PressLevelUp(std::string_view build) = 0;
  virtual void RemoveBorderIcons() = 0;
  // The vehicle choice panel's first free vehicle; `thenClose` closes the panel after.
  virtual void PressVehicleChoice(bool thenClose) = 0;
  virtual void CloseVehicleChoice() = 0;
  virtual void PressRoadMode() = 0;
  // A touch on the map cell in road mode: the start marker first, the target marker after.
  virtual void TouchRoadCell(hexmap::Cell cell) = 0;
  // The marker tile on a cell, or none.
  virtual void HighlightCell(std::optional<hexmap::Cell> cell) = 0;
  virtual void SetRoadConfirmClickable(bool clickable) = 0;
  virtual void ConfirmRoad() = 0;
  virtual std::optional<hexmap::Cell> TargetMarkerCell() const = 0;
  virtual hexmap::WorldPos TargetMarkerPos() const = 0;
  // The pointer came up in this frame; it went down in this frame off every interface element.
  virtual bool PointerReleased() const = 0;
  virtual bool PointerPressedOnMap() const = 0;
  virtual void AddResource(std::string_view build, std::string_view resource, int32_t count) = 0;
  virtual int32_t IdleVehicles(economy::ResourceType type) const = 0;
  virtual std::optional<hexmap::WorldPos> FirstVehicleOnRoute() const = 0;
  virtual std::optional<hexmap::WorldPos> BuildPosition(std::string_view build) const = 0;
  virtual hexmap::WorldPos CellPosition(hexmap::Cell cell) const = 0;
  // The target button of a quest card, 0 the top one.
  virtual void PressQuestTarget(std::size_t card) = 0;
  virtual void OpenColonists() = 0;
  // The vehicle list with its routes, as the routes button opens it.
  virtual void ShowRoutes() = 0;
  // The heads-up menu slides away for a cinematic and back after it.
  virtual void SetMenuShown(bool shown) = 0;
  // The resource-flight animation from a building's entrance to its panel item; false stops it.
  virtual void FlyResource(std::string_view build, std::string_view resource, bool fly) = 0;
  virtual Signal<>& RoadDragStarted() = 0;
  virtual Signal<>& RoadDragEnded() = 0;
};

// The route list and vehicle list as the tutorials drive them.
class TutorialRouteScreens {
 public:
  virtual ~TutorialRouteScreens() = default;
  virtual void ScrollRoutesDown() = 0;
  virtual void PressCancelRoute() = 0;
  virtual void PressRouteSpeedUp() = 0;
  virtual void ShowAllVehicleFilters() = 0;
  virtual void SetVehicleListScroll(bool enabled) = 0;
};

// The twelve step tutorials: hints shown one after another with input blocked elsewhere, each hint's button doing
// its step for the player. Each runs at most once per game: it is marked as shown the moment it starts.
class TutorialStepsView final : public services::TutorialTriggers, public shell::Window {
 public:
  static constexpr float CAMERA_SECONDS = 2.0F;
  static constexpr float ZOOM_SIZE = 5.5F;
  // The camera looks this far above a hint's building, where its panel stands.
  static constexpr float CAMERA_LIFT = 1.0F;
  static constexpr float OVERVIEW_SIZE = 12.0F;
  static constexpr float ROAD_ZOOM_SECONDS = 0.5F;
  static constexpr float POINTER_SECONDS = 1.5F;
  static constexpr int32_t ROAD_DRAG_STEP = 4;
  // The first route's cinematic: eased in, held, eased out.
  static constexpr float CINEMATIC_IN = 2.0F;
  static constexpr float CINEMATIC_HOLD = 6.0F;
  static constexpr float CINEMATIC_OUT = 2.0F;
  static constexpr int32_t STORAGE_DEMO_STEPS = 10;
  static constexpr float STORAGE_DEMO_INTERVAL = 0.25F;
  static constexpr std::string_view SKIP_KEY = "SkipTutorials";

  struct Platform {
    platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
  };
  struct Collaborators {
    roads::InputController& input;
    platform::Camera& camera;
    TutorialWorld& world;
    TutorialRouteScreens& routeScreens;
    shell::WindowManager& windows;
    // The road tutorial's cells on the authored map: the start marker, where the target marker first goes, where
    // the player drags it, and where the demonstrating hand moves to.
    economy::RoadTutorialCells roadCells;
    std::function<bool()> disableSave = nullptr;
  };

  TutorialStepsView(Platform platform, services::Analytics& analytics, const TutorialContent& content);
  ~TutorialStepsView() override;
  TutorialStepsView(const TutorialStepsView&) = delete;
  TutorialStepsView& operator=(const TutorialStepsView&) = delete;

  // The controllers it drives come after the services that hold it; until then no tutorial starts.
  void Wire(Collaborators collaborators);
  // The scene's controllers are going: every tutorial stops where it stands.
  void Unwire();

  // What the controllers ask (TutorialTriggers).
  bool Active() const override { return _active; }
  services::TutorialType Type() const override { return _type; }
  int StepIndex() const override { return _stepIndex; }
  bool IsShown(services::TutorialType type) const override;
  void Show(services::TutorialType type) override;

  // The entry points.
  void ShowRouteCreate();
  void ShowRoadCreate();
  void ShowRouteScroll();
  void ShowRouteRepeat();
  void ShowStorageUpgrade();
  void ShowCreateDiesel();
  void ShowExplorationUpgrade();
  void ShowQuestTarget();
  void ShowCancelRoute();
  void ShowRouteSpeedUp();
  void ShowColonistsFull();
  void ShowPlatformOilUpgrade();

  // The window's show (the window manager's turn), and the start at a hint.
  void Show() override;
  void Show(int32_t index);
  void Hide() override;
  void Save();
  void NewGame();
  // The shown hint's button.
  bool PressHint();
  void AnimateIncreaseSimpleComponents(std::function<void()> onEnd);

  // The player's switches: every tutorial counts as shown (the dialogs' flags too), or none does.
  void SkipAll();
  void ReplayAll();
  bool Skipped() const;
  // The switch alone, leaving the markers as they are.
  void SetSkipped(bool skipped);
  // Off for a run that plays the game directly: no tutorial starts and each counts as shown; the store is untouched.
  void SetDisabled(bool disabled) { _disabled = disabled; }

  void Update(float deltaTime);

  // Read by the face: the hint shown now, if any, and where the road tutorial's pointer is (none when hidden).
  const TutorialItemView* ShownHint() const;
  std::optional<hexmap::WorldPos> PointerPos() const { return _pointerPos; }
  bool CinematicRunning() const { return _cinematicTime >= 0.0F; }

  Signal<services::TutorialType> OnEnd;

 private:
  void Start(services::TutorialType type, int32_t index = 0);
  void ShowNext();
  void ClickStep(services::TutorialType type, int32_t pressed);
  void End();
  void StartPointerDemo();
  void StopPointerDemo();
  void StartCinematic();
  void FinishCinematic();
  std::vector<TutorialItemView>& Items(services::TutorialType type);

  Platform _platform;
  services::Analytics& _analytics;
  std::optional<Collaborators> _c;
  std::array<std::vector<TutorialItemView>, TUTORIAL_COUNT> _hints;
  std::vector<TutorialItemView>* _items = nullptr;
  int32_t _stepIndex = 0;
  services::TutorialType _type = services::TutorialType::NONE;
  bool _active = false;
  bool _disabled = false;
  // The hint shown last, as an index into _items.
  std::optional<std::size_t> _shown;
  std::optional<hexmap::WorldPos> _pointerPos;
  Connection _pointerTween;
  std::vector<Connection> _dragConnections;
  bool _followVehicle = false;
  float _cinematicTime = -1.0F;
  Connection _cameraTween;
  Connection _zoomTween;
  Connection _storageDemo;
  Connection _updater;
};

}  // namespace quorvale::progression
