/*
 * Answers the face's questions about the running game by asking the GameInstaller afresh on each
 * call, so nothing here is cached and an answer is as current as the game object behind it.
 * Objects that exist in any state come back as references, those held through owning pointers as
 * borrowed pointers that may be null, and several windows pass an open check first, so that a
 * closed one reads as null. The const return types do the narrowing, with Shop() as the one
 * mutable exception. Callers own none of the objects they receive.
 */
#include "app/scene_view.h"

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_panel.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "game/save/game_controller.h"
#include "game/wiring/building_screens.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/game_services.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/route_parts.h"
#include "game/wiring/scene_screens.h"
#include "game/wiring/tutorial_parts.h"
#include "platform/frame_loop.h"
#include "progression/away_view.h"
#include "progression/colonist_controller.h"
#include "progression/level_up_window.h"
#include "progression/profile_view.h"
#include "progression/quests_controller.h"
#include "progression/territory_manager.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/route_controller.h"

namespace quorvale::app {

const platform::TileMap& SceneView::TileMap() const {
  return _game.tileMap();
}

const economy::BuildController& SceneView::Builds() const {
  return _game.buildController();
}

const roads::RoadController& SceneView::Roads() const {
  return _game.roadController();
}

const routes::RouteController& SceneView::Routes() const {
  return _game.routeController();
}

bool SceneView::MapTapped() const {
  return _game.inputController().Click();
}

double SceneView::Time() const {
  return _game.screens().platform.frameLoop.Time();
}

const platform::Localization& SceneView::Localization() const {
  return _game.screens().platform.localization;
}

// Returned by value, so an unknown name gives an empty string; a caller cannot tell it from a
// resource whose own sprite name is empty.
std::string SceneView::GlobalResourceSprite(std::string_view name) const {
  const economy::GlobalResource* resource = _game.gameController().FindGlobalResource(name);
  return resource != nullptr ? resource->Sprite() : std::string();
}

std::vector<const economy::BuildResourcesPanel*> SceneView::Panels() const {
  const std::vector<economy::BuildResourcesPanel*> panels = _game.screens().buildViews.Panels();
  // A vector of mutable pointers does not convert to a vector of const ones, so the pointers are
  // copied one by one through the iterators. The vector is the caller's own; the panels in it are
  // not.
  return {panels.begin(), panels.end()};
}

// A linear search over a vector that Panels() builds anew on each call, so a caller needing
// several panels does better to fetch the list once. The first panel with an exactly equal name
// wins. A panel may have no building yet, which is why GetBuild() is tested before its name is
// read.
const economy::BuildResourcesPanel* SceneView::Panel(std::string_view build) const {
  for (const economy::BuildResourcesPanel* panel : Panels()) {
    if (panel->GetBuild() != nullptr && panel->GetBuild()->Name() == build) {
      return panel;
    }
  }
  return nullptr;
}

// A borrowed pointer, as with the commands and the price below: it is good only while the road
// mode parts keep the object, so ask again rather than store it.
const roads::RoadEditing* SceneView::RoadEditing() const {
  return _game.roadMode().editing.get();
}

const roads::RoadCommands* SceneView::RoadCommands() const {
  return _game.roadMode().commands.get();
}

const roads::RoadPrice* SceneView::RoadPrice() const {
  return _game.roadMode().price.get();
}

const routes::HarvestScrollView* SceneView::VehicleChoice() const {
  return _game.screens().vehicleChoice.get();
}

const shell::HideMenuUi* SceneView::Menu() const {
  return _game.screens().hideMenu.get();
}

const shell::GlobalResourcePeopleView* SceneView::PeopleCounter() const {
  return _game.screens().peopleView.get();
}

const shell::GlobalResourceView* SceneView::ElectricityCounter() const {
  return _game.screens().electricityView.get();
}

const shell::GlobalResourceView* SceneView::BanksCounter() const {
  return _game.screens().banksView.get();
}

// Empty slots are left out, so a place in the result is not the place in availableVehicles: slots
// {A, empty, C} give {A, C}, with C at 1 instead of 2.
std::vector<const routes::HarvestAvailableView*> SceneView::VehicleCounters() const {
  std::vector<const routes::HarvestAvailableView*> counters;
  for (const auto& available : _game.screens().availableVehicles) {
    if (available) {
      counters.push_back(available.get());
    }
  }
  return counters;
}

const shell::GlobalResourcesHelp* SceneView::ResourcesHelp() const {
  return _game.screens().resourcesHelp.get();
}

// Handed on by reference, unlike Panels() and OpenDialogs(), which build a vector of their own;
// copy it if it must outlast a change to the toasts.
const std::vector<shell::SSTools::Toast>& SceneView::Toasts() const {
  return _game.screens().toasts.Toasts();
}

const shell::SettingsView* SceneView::Settings() const {
  return _game.screens().settings.get();
}

// Settings() gives the window even while it is closed; this one adds the Active() test. The null
// test has to come first, since the window may not exist.
const shell::SettingsView* SceneView::OpenSettings() const {
  const shell::SettingsView* settings = Settings();
  return settings != nullptr && settings->Active() ? settings : nullptr;
}

std::vector<const shell::AlertDialog*> SceneView::OpenDialogs() const {
  const std::vector<shell::AlertDialog*> open = _game.screens().alerts.OpenDialogs();
  return {open.begin(), open.end()};
}

// The window object exists whether shown or not, so null here means hidden, not missing.
const progression::LevelUpWindow* SceneView::LevelUpShown() const {
  const progression::LevelUpWindow& window = _game.levelUpWindow();
  return window.Active() ? &window : nullptr;
}

const progression::LevelUpWindow& SceneView::LevelUpEffects() const {
  return _game.levelUpWindow();
}

bool SceneView::LevelUpOpen() const {
  return _game.levelUpWindow().Active();
}

// A list that has not been made counts as closed. VehicleList() differs: it returns the list
// whenever it exists, open or not.
bool SceneView::VehicleListOpen() const {
  return _game.screens().vehicleList != nullptr && _game.screens().vehicleList->IsOpen();
}

const progression::ProfileView& SceneView::ProfileBadge() const {
  return _game.profileView();
}

const progression::ProfileLevelView* SceneView::ProfileLevelShown() const {
  return _game.profileView().ShownLevelView();
}

const progression::QuestsController& SceneView::Quests() const {
  return _game.questsController();
}

// A const method can return a mutable shop because _game is a reference: const fixes the member,
// not the game it refers to. The compiler therefore won't object if another accessor drops its
// const return type, and the narrowing rests on the declared types alone.
monetisation::ShopView& SceneView::Shop() const {
  return _game.services().shop;
}

// The result is still whatever View() returns, so callers test for null even when they know the
// window is open.
const progression::ColonistsView* SceneView::ColonistsShown() const {
  const progression::ColonistController& colonists = _game.colonistController();
  return colonists.IsColonistViewOpened() ? colonists.View() : nullptr;
}

const progression::AwayView* SceneView::AwayShown() const {
  const progression::AwayView& away = _game.awayView();
  return away.Visible() ? &away : nullptr;
}

const economy::MapContent& SceneView::MapContent() const {
  return _game.mapContent();
}

// Dereferenced without a test, so the road mode parts must already hold their territories when
// this is called. The neighbouring road accessors can answer null before then; this one, and
// TerritoryOpen() which goes through it, cannot.
const progression::TerritoryManager& SceneView::Territories() const {
  return *_game.roadMode().territories;
}

bool SceneView::TerritoryOpen(int number) const {
  return Territories().IsOpen(number);
}

const economy::MapBuildViewFactory& SceneView::BuildViews() const {
  return _game.screens().buildViews;
}

const routes::BorderResourcesController& SceneView::BorderPointers() const {
  return _game.screens().borderPointers;
}

const shell::AttentionAnimation& SceneView::PeopleAttention() const {
  return _game.screens().peopleHighlight.Animation();
}

// Like the placement tool below, the window lives as a plain object in the building screens, and
// only its IsOpen() decides between its address and null.
const progression::BuildDescriptionWindow* SceneView::DescriptionShown() const {
  const progression::BuildDescriptionWindow& window = _game.buildingScreens().descriptionWindow;
  return window.IsOpen() ? &window : nullptr;
}

const economy::BuildScrollView* SceneView::PlacementShown() const {
  const economy::BuildScrollView& tool = _game.buildingScreens().placementTool;
  return tool.IsOpen() ? &tool : nullptr;
}

const routes::RoutesView* SceneView::VehicleList() const {
  return _game.screens().vehicleList.get();
}

const routes::RouteScrollItemGroup* SceneView::RouteList() const {
  return _game.screens().routeList.get();
}

const progression::TutorialView& SceneView::TutorialDialogs() const {
  return _game.tutorials().dialogs;
}

const progression::TutorialStepsView& SceneView::TutorialSteps() const {
  return _game.services().tutorials;
}

}  // namespace quorvale::app
