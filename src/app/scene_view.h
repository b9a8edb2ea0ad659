#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/face_state.h"
#include "shell/ss_tools.h"

namespace quorvale::economy {
class BuildScrollView;
class BuildController;
struct MapContent;
class BuildResourcesPanel;
class LevelBuild;
class MapBuildViewFactory;
}  // namespace quorvale::economy
namespace quorvale::platform {
class Localization;
class TileMap;
}  // namespace quorvale::platform
namespace quorvale::roads {
class RoadController;
class RoadCommands;
class RoadEditing;
class RoadPrice;
}  // namespace quorvale::roads
namespace quorvale::routes {
class BorderResourcesController;
class HarvestAvailableView;
class HarvestScrollView;
class RouteController;
class RouteScrollItemGroup;
class RoutesView;
}  // namespace quorvale::routes
namespace quorvale::shell {
class AlertDialog;
class AttentionAnimation;
class GlobalResourcePeopleView;
class GlobalResourcesHelp;
class GlobalResourceView;
class HideMenuUi;
class SettingsView;
}  // namespace quorvale::shell
namespace quorvale::progression {
class ColonistController;
class ColonistsView;
class AwayView;
class ProfileLevelView;
class ProfileView;
class QuestsController;
class TerritoryManager;
class TutorialStepsView;
class TutorialView;
}  // namespace quorvale::progression
namespace quorvale::game {
class GameInstaller;
}
namespace quorvale::progression {
class LevelUpWindow;
}
namespace quorvale::progression {
class BuildDescriptionWindow;
}

namespace quorvale::monetisation {
class ShopView;
}

namespace quorvale::app {

// The main scene as the face may see it: everything it draws, and nothing it could change. Presses go through
// SceneActions instead. The game's own accessors hand out what they own mutably; this is the one place that narrows
// them.
class SceneView {
 public:
  SceneView(game::GameInstaller& game, const FaceState& face) : _game(game), _face(face) {}

  // The map and what stands on it.
  const platform::TileMap& TileMap() const;
  const economy::BuildController& Builds() const;
  const roads::RoadController& Roads() const;
  const routes::RouteController& Routes() const;
  // The game read this frame's pointer as a tap on the map.
  bool MapTapped() const;
  // Seconds of game time.
  double Time() const;
  const platform::Localization& Localization() const;
  // The sprite of a global resource ("People", "Banks"), empty for none.
  std::string GlobalResourceSprite(std::string_view name) const;

  // The building panels, in no particular order.
  std::vector<const economy::BuildResourcesPanel*> Panels() const;
  // The panel of the named building, or null.
  const economy::BuildResourcesPanel* Panel(std::string_view build) const;
  // Road mode's editing and price panel; null before road mode is wired.
  const roads::RoadEditing* RoadEditing() const;
  const roads::RoadPrice* RoadPrice() const;
  const roads::RoadCommands* RoadCommands() const;
  const routes::HarvestScrollView* VehicleChoice() const;
  const shell::HideMenuUi* Menu() const;
  const shell::GlobalResourcePeopleView* PeopleCounter() const;
  const shell::GlobalResourceView* ElectricityCounter() const;
  const shell::GlobalResourceView* BanksCounter() const;
  std::vector<const routes::HarvestAvailableView*> VehicleCounters() const;
  const shell::GlobalResourcesHelp* ResourcesHelp() const;
  const std::vector<shell::SSTools::Toast>& Toasts() const;

  // The windows and dialogs, each null or false when it is not open.
  const shell::SettingsView* Settings() const;
  const shell::SettingsView* OpenSettings() const;
  std::vector<const shell::AlertDialog*> OpenDialogs() const;
  // The building level-up window while it is shown.
  const progression::LevelUpWindow* LevelUpShown() const;
  // The same window, shown or not, for the star it may leave on the map (a reward's plays on its own).
  const progression::LevelUpWindow& LevelUpEffects() const;
  bool LevelUpOpen() const;
  bool VehicleListOpen() const;
  // The vehicle list and the route list; null before the scene is wired.
  const routes::RoutesView* VehicleList() const;
  const routes::RouteScrollItemGroup* RouteList() const;
  // The level badge, and the profile level-up window when one is shown.
  const progression::ProfileView& ProfileBadge() const;
  const progression::ProfileLevelView* ProfileLevelShown() const;
  // The quest cards and the guiding circles.
  const progression::QuestsController& Quests() const;
  // The colonists window while it is open.
  const progression::ColonistsView* ColonistsShown() const;
  const progression::AwayView* AwayShown() const;
  // The shop and its companions; the painter refreshes its purchase buttons' price labels, which cache the prices.
  monetisation::ShopView& Shop() const;
  // The closed-territory overlays, and whether territory `number` is open (0, the starting area, always is).
  const progression::TerritoryManager& Territories() const;
  bool TerritoryOpen(int number) const;

  // The buildings' map views, for the pictures and animations they show.
  const economy::MapBuildViewFactory& BuildViews() const;
  // The pointers at the screen's edge towards marked items off screen.
  const routes::BorderResourcesController& BorderPointers() const;
  // The people counter's hop when a route lacks people.
  const shell::AttentionAnimation& PeopleAttention() const;

  // The robot and boss dialogs and the step tutorials.
  const progression::TutorialView& TutorialDialogs() const;
  const progression::TutorialStepsView& TutorialSteps() const;

  const FaceState& Face() const { return _face; }

  // The building description window while it is open.
  const progression::BuildDescriptionWindow* DescriptionShown() const;
  // The placement tool while it is open.
  const economy::BuildScrollView* PlacementShown() const;

  // The authored map: bounds, obstacles, the starting area and the territories' outlines.
  const economy::MapContent& MapContent() const;

 private:
  game::GameInstaller& _game;
  const FaceState& _face;
};

}  // namespace quorvale::app
