#pragma once

#include <memory>
#include <vector>

#include "base/signal.h"
#include "game/wiring/scene_screens.h"
#include "progression/tutorial_steps_view.h"
#include "progression/tutorial_view.h"
#include "services/shop_window.h"

namespace quorvale::economy {
class BuildController;
}
namespace quorvale::platform {
class PhraseSegmenter;
class TileMap;
}  // namespace quorvale::platform
namespace quorvale::shell {
class JPLineBreaker;
}
namespace quorvale::progression {
class ColonistController;
class LevelUpWindow;
class QuestsController;
}  // namespace quorvale::progression
namespace quorvale::roads {
class InputController;
class RoadController;
}  // namespace quorvale::roads
namespace quorvale::routes {
class RouteController;
}

namespace quorvale::game {

struct RoadModeParts;
struct SceneScreens;

// The step tutorials' hands on the running scene: each press goes where the player's own would.
class GameTutorialWorld final : public progression::TutorialWorld {
 public:
  struct Scene {
    economy::BuildController& builds;
    roads::RoadController& roads;
    RoadModeParts& roadMode;
    routes::RouteController& routes;
    roads::InputController& input;
    SceneScreens& screens;
    platform::TileMap& tileMap;
    progression::QuestsController* quests = nullptr;
    progression::ColonistController* colonists = nullptr;
  };

  explicit GameTutorialWorld(Scene scene) : _s(scene) {}

  void PressItem(std::string_view build, std::string_view resource) override;
  void PressLevelUp(std::string_view build) override;
  void RemoveBorderIcons() override;
  void PressVehicleChoice(bool thenClose) override;
  void CloseVehicleChoice() override;
  void PressRoadMode() override;
  void TouchRoadCell(hexmap::Cell cell) override;
  void HighlightCell(std::optional<hexmap::Cell> cell) override;
  void SetRoadConfirmClickable(bool clickable) override;
  void ConfirmRoad() override;
  std::optional<hexmap::Cell> TargetMarkerCell() const override;
  hexmap::WorldPos TargetMarkerPos() const override;
  bool PointerReleased() const override;
  bool PointerPressedOnMap() const override;
  void AddResource(std::string_view build, std::string_view resource, int32_t count) override;
  int32_t IdleVehicles(economy::ResourceType type) const override;
  std::optional<hexmap::WorldPos> FirstVehicleOnRoute() const override;
  std::optional<hexmap::WorldPos> BuildPosition(std::string_view build) const override;
  hexmap::WorldPos CellPosition(hexmap::Cell cell) const override;
  void PressQuestTarget(std::size_t card) override;
  void OpenColonists() override;
  void ShowRoutes() override;
  void SetMenuShown(bool shown) override;
  void FlyResource(std::string_view build, std::string_view resource, bool fly) override;
  Signal<>& RoadDragStarted() override;
  Signal<>& RoadDragEnded() override;

 private:
  Scene _s;
  std::optional<hexmap::Cell> _highlighted;
  // Stand-ins while road mode is not wired.
  Signal<> _noDrag;
};

// The route list and the vehicle list as the step tutorials drive them. The scene makes both once its controllers
// are wired; a step that comes before does nothing.
class TutorialRouteScreensOnScene final : public progression::TutorialRouteScreens {
 public:
  explicit TutorialRouteScreensOnScene(SceneScreens& screens) : _screens(screens) {}
  void ScrollRoutesDown() override;
  void PressCancelRoute() override;
  void PressRouteSpeedUp() override;
  void ShowAllVehicleFilters() override;
  void SetVehicleListScroll(bool enabled) override;

 private:
  SceneScreens& _screens;
};

// The dialogs, the step tutorials' world and the triggers that join the controllers to them, for one scene.
struct TutorialParts {
  TutorialParts(progression::TutorialView::Platform platform, progression::TutorialView::Collaborators collaborators,
                progression::TutorialContent content, progression::TutorialStepsView& steps, SceneScreens& screens);
  ~TutorialParts();
  TutorialParts(const TutorialParts&) = delete;
  TutorialParts& operator=(const TutorialParts&) = delete;

  // The trigger table, once the world is loaded: the opening dialog, the level-up windows, the buildings asking
  // for their level-up, the point of interest's reward, the quests and the ends of step tutorials.
  struct Triggers {
    progression::LevelUpWindow& levelUp;
    progression::QuestsController& quests;
    economy::BuildController& builds;
    shell::WindowManager& windows;
    roads::InputController& input;
    services::ShopWindow& shop;
  };
  void InitTutorials(const Triggers& triggers);

  progression::TutorialStepsView& steps;
  // Japanese bubbles wrap between phrases only; the breaker leaves every other language alone.
  std::unique_ptr<platform::PhraseSegmenter> segmenter;
  std::unique_ptr<shell::JPLineBreaker> lineBreaker;
  progression::TutorialView dialogs;
  std::unique_ptr<GameTutorialWorld> world;
  TutorialRouteScreensOnScene routeScreens;
  std::vector<Connection> triggers;
  // The storage's garage dialog ends with a last robot line once its step tutorial is over.
  bool sayGarageClose = false;
};

}  // namespace quorvale::game
