/*
 * Lets scripted tutorial steps operate the running scene and joins game events to tutorial dialogs
 * and steps. GameTutorialWorld and TutorialRouteScreensOnScene turn each step's request into a
 * call on the panel, list or controller concerned, and a target that is absent gives a no-op, a
 * warning or an empty result instead of a crash. TutorialParts owns the dialogs and the event
 * connections: signals from level-ups, buildings, quests and ended steps run lambdas that show a
 * dialog or start the next step. InitTutorials has to run after the buildings exist, because it
 * looks some of them up by name while connecting.
 */
#include "game/wiring/tutorial_parts.h"

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/resource.h"
#include "economy/storage_level_build.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/scene_screens.h"
#include "platform/input.h"
#include "platform/runtime/simple_phrase_segmenter.h"
#include "platform/tile_map.h"
#include "progression/colonist_controller.h"
#include "progression/level_up_window.h"
#include "progression/quest_view.h"
#include "progression/quests_controller.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"
#include "routes/harvest_scroll_view.h"
#include "routes/move_controller.h"
#include "routes/route_controller.h"
#include "routes/route_scroll_item_group.h"
#include "routes/routes_view.h"
#include "shell/hide_menu_ui.h"
#include "shell/widgets.h"
#include "shell/window_manager.h"

namespace quorvale::game {

namespace {

using progression::Person;
using services::TutorialType;

// Compared with building names exactly, case included. A name that matches no building raises no
// error: its trigger just never connects or never fires.
constexpr std::string_view NAME_EXPLORATION_LAB = "ExplorationLab";
constexpr std::string_view NAME_OIL_PLATFORM = "OilPlatform";
constexpr std::string_view NAME_OIL_REFINING = "OilRefining";
constexpr std::string_view NAME_POI = "POI";

// Fills in the line breaker only when the caller supplied none. The lambda keeps a reference to
// the breaker, so the breaker must outlive whatever holds the returned collaborators.
progression::TutorialView::Collaborators WithLineBreaker(progression::TutorialView::Collaborators collaborators,
                                                         shell::JPLineBreaker& breaker) {
  if (!collaborators.lineBreaker) {
    collaborators.lineBreaker = [&breaker](std::string& label) { breaker.Update(label); };
  }
  return collaborators;
}

// Gives 0 for a building that has no levels, so the level 1 and level 2 tests in the level-up
// trigger cannot match it.
int32_t LevelOf(const economy::Build& build) {
  const auto* level = dynamic_cast<const economy::LevelBuild*>(&build);
  return level != nullptr ? level->Level() : 0;
}

}  // namespace

// Clicks the first visible item that matches, looking through a panel's outgoing items before its
// incoming ones. A panel of the right building without the item does not end the search; the
// warning comes only after every panel has been tried.
void GameTutorialWorld::PressItem(std::string_view build, std::string_view resource) {
  for (economy::BuildResourcesPanel* panel : _s.screens.buildViews.Panels()) {
    if (panel->GetBuild() == nullptr || panel->GetBuild()->Name() != build) {
      continue;
    }
    for (const auto* items : {&panel->OutItems(), &panel->InItems()}) {
      for (const auto& item : *items) {
        if (item->Visible() && item->GetResource() != nullptr && item->GetResource()->Name() == resource) {
          item->OnClick();
          return;
        }
      }
    }
  }
  log::Warn("Tutorial: the panel of {} shows no {}", build, resource);
}

void GameTutorialWorld::PressLevelUp(std::string_view build) {
  for (economy::BuildResourcesPanel* panel : _s.screens.buildViews.Panels()) {
    // A hidden button counts as no match, so a step cannot level up a building whose panel does
    // not currently offer it.
    if (panel->GetBuild() != nullptr && panel->GetBuild()->Name() == build && panel->Button().visible) {
      panel->LevelUpClick();
      return;
    }
  }
  log::Warn("Tutorial: {} shows no level-up button", build);
}

void GameTutorialWorld::RemoveBorderIcons() {
  _s.screens.borderPointers.RemoveBorderResources();
}

void GameTutorialWorld::PressVehicleChoice(bool thenClose) {
  routes::HarvestScrollView* choice = _s.screens.vehicleChoice.get();
  if (choice == nullptr || !choice->PanelActive()) {
    log::Warn("Tutorial: the vehicle choice is not open");
    return;
  }
  choice->Click();
  // Asked again after the click, since Close should run only if the choice is still active by
  // then.
  if (thenClose && choice->IsActive()) {
    choice->Close();
  }
}

void GameTutorialWorld::CloseVehicleChoice() {
  if (_s.screens.vehicleChoice != nullptr && _s.screens.vehicleChoice->IsActive()) {
    _s.screens.vehicleChoice->Close();
  }
}

void GameTutorialWorld::PressRoadMode() {
  if (_s.roadMode.editing != nullptr) {
    _s.roadMode.editing->ClickRoadMode();
  }
}

void GameTutorialWorld::TouchRoadCell(hexmap::Cell cell) {
  if (_s.roadMode.editing != nullptr) {
    _s.roadMode.editing->TouchDown(cell);
  }
}

void GameTutorialWorld::HighlightCell(std::optional<hexmap::Cell> cell) {
  // The old cell is cleared before the new one is lit. In the other order, passing the cell that
  // is already highlighted would leave it dark. An empty value only clears.
  if (_highlighted) {
    _s.roads.Highlight().ClearHighliteTile(*_highlighted);
  }
  _highlighted = cell;
  if (cell) {
    _s.roads.Highlight().HighliteTile(*cell);
  }
}

void GameTutorialWorld::SetRoadConfirmClickable(bool clickable) {
  if (_s.roadMode.price != nullptr) {
    _s.roadMode.price->SetOkClickable(clickable);
  }
}

void GameTutorialWorld::ConfirmRoad() {
  if (_s.roadMode.editing != nullptr) {
    _s.roadMode.editing->ConfirmClick();
  }
}

// Empty while road mode has no editing object, which lets a caller tell "no marker" from a real
// cell. TargetMarkerPos gives the world origin in that case and cannot make the distinction.
std::optional<hexmap::Cell> GameTutorialWorld::TargetMarkerCell() const {
  if (_s.roadMode.editing == nullptr) {
    return std::nullopt;
  }
  const hexmap::WorldPos at = _s.roadMode.editing->TargetPointPos();
  const platform::MapCell cell = _s.tileMap.WorldToCell({at.x, at.y, 0.0F});
  return hexmap::Cell{cell.x, cell.y, 0};
}

hexmap::WorldPos GameTutorialWorld::TargetMarkerPos() const {
  return _s.roadMode.editing != nullptr ? _s.roadMode.editing->TargetPointPos() : hexmap::WorldPos{};
}

bool GameTutorialWorld::PointerReleased() const {
  return _s.input.input().PointerReleased();
}

bool GameTutorialWorld::PointerPressedOnMap() const {
  return _s.input.input().PointerPressed() && !_s.input.input().InterfaceHasFocus();
}

void GameTutorialWorld::AddResource(std::string_view build, std::string_view resource, int32_t count) {
  economy::Build* target = _s.builds.GetBuild(build);
  if (target == nullptr) {
    log::Warn("Tutorial: no {} to add {} to", build, resource);
    return;
  }
  // The resource is found by name among what the building already holds, incoming list first,
  // because the add needs the building's own resource object. A name found in neither list adds
  // nothing and logs a warning.
  for (const economy::ResourceList* list : {&target->InResources(), &target->OutResources()}) {
    for (const auto& held : *list) {
      if (held->Name() == resource) {
        target->AddResource(*held, count);
        return;
      }
    }
  }
  log::Warn("Tutorial: {} holds no {}", build, resource);
}

int32_t GameTutorialWorld::IdleVehicles(economy::ResourceType type) const {
  int32_t idle = 0;
  for (const auto& harvest : _s.routes.GetHarvests()) {
    if (harvest->Type() == type && !harvest->IsOnRoute()) {
      ++idle;
    }
  }
  return idle;
}

std::optional<hexmap::WorldPos> GameTutorialWorld::FirstVehicleOnRoute() const {
  for (const auto& harvest : _s.routes.GetHarvests()) {
    if (harvest->IsOnRoute()) {
      // A vehicle on a route but without a move controller has no position to give, so the search
      // goes on to the next one.
      if (const routes::MoveController* moving = _s.routes.FindMoveController(*harvest)) {
        return moving->View().position;
      }
    }
  }
  return std::nullopt;
}

std::optional<hexmap::WorldPos> GameTutorialWorld::BuildPosition(std::string_view build) const {
  const economy::Build* found = _s.builds.GetBuild(build);
  if (found == nullptr) {
    return std::nullopt;
  }
  return CellPosition(found->Position());
}

// Only the cell's column and row count: the result always has z 0, whatever z the cell carried.
hexmap::WorldPos GameTutorialWorld::CellPosition(hexmap::Cell cell) const {
  const platform::MapPoint at = _s.tileMap.CellToWorld({cell.x, cell.y, 0});
  return {at.x, at.y, 0.0F};
}

void GameTutorialWorld::PressQuestTarget(std::size_t card) {
  if (_s.quests == nullptr) {
    return;
  }
  if (progression::QuestView* view = _s.quests->ShownCard(card)) {
    view->ClickTarget();
  }
}

void GameTutorialWorld::OpenColonists() {
  if (_s.colonists != nullptr) {
    _s.colonists->OpenColonistView();
  }
}

void GameTutorialWorld::ShowRoutes() {
  _s.routes.ShowRoutes();
}

void GameTutorialWorld::SetMenuShown(bool shown) {
  if (_s.screens.hideMenu == nullptr) {
    return;
  }
  // The menu's verbs run opposite to the flag: Disactivate brings the menu back and Activate hides
  // it.
  if (shown) {
    _s.screens.hideMenu->Disactivate();
  } else {
    _s.screens.hideMenu->Activate(false);
  }
}

void GameTutorialWorld::FlyResource(std::string_view build, std::string_view resource, bool fly) {
  // The face draws no resource flights yet; the counts rising on the panel show what was added.
  if (fly) {
    log::Info("Tutorial: {} flies into {}", resource, build);
  }
}

// The signal is picked at the moment of the call. A listener connected before road editing exists
// stays on the placeholder and does not move over to the real drag signal later, so connect once
// road mode is wired.
Signal<>& GameTutorialWorld::RoadDragStarted() {
  return _s.roadMode.editing != nullptr ? _s.roadMode.editing->onStartDrag : _noDrag;
}

Signal<>& GameTutorialWorld::RoadDragEnded() {
  return _s.roadMode.editing != nullptr ? _s.roadMode.editing->onEndDrag : _noDrag;
}

void TutorialRouteScreensOnScene::ScrollRoutesDown() {
  if (routes::RouteScrollItemGroup* list = _screens.routeList.get()) {
    list->ScrollDown();
  }
}

void TutorialRouteScreensOnScene::PressCancelRoute() {
  if (routes::RouteScrollItemGroup* list = _screens.routeList.get()) {
    list->PressCancelRoute();
  }
}

void TutorialRouteScreensOnScene::PressRouteSpeedUp() {
  if (routes::RouteScrollItemGroup* list = _screens.routeList.get()) {
    list->PressSpeedUp();
  }
}

void TutorialRouteScreensOnScene::ShowAllVehicleFilters() {
  if (routes::RoutesView* view = _screens.vehicleList.get()) {
    view->ShowAllFilters();
  }
}

void TutorialRouteScreensOnScene::SetVehicleListScroll(bool enabled) {
  if (routes::RoutesView* view = _screens.vehicleList.get()) {
    view->SetVerticalScroll(enabled);
  }
}

// Members are built in the order the struct declares them: the segmenter before the line breaker
// that uses it, and the breaker before the dialogs whose collaborators may refer to it.
// Destruction runs in reverse, so the dialogs go first. The world pointer starts out null.
TutorialParts::TutorialParts(progression::TutorialView::Platform platform,
                             progression::TutorialView::Collaborators collaborators,
                             progression::TutorialContent content, progression::TutorialStepsView& stepsView,
                             SceneScreens& screens)
    : steps(stepsView),
      segmenter(std::make_unique<platform::SimplePhraseSegmenter>()),
      lineBreaker(std::make_unique<shell::JPLineBreaker>(platform.localization, *segmenter)),
      dialogs(platform, WithLineBreaker(std::move(collaborators), *lineBreaker), std::move(content)),
      routeScreens(screens) {}

// The trigger lambdas capture this, so their connections are dropped before any member is
// destroyed; the steps view is held by reference and outlives this object, hence the explicit
// unwiring.
TutorialParts::~TutorialParts() {
  triggers.clear();
  steps.Unwire();
}

void TutorialParts::InitTutorials(const Triggers& t) {
  // Dropping the old connections first keeps a second call from making each event fire its
  // tutorial twice.
  triggers.clear();
  if (dialogs.ShowTutorial()) {
    dialogs.OnShowEnd = [this] {
      dialogs.OnShowEnd = nullptr;
      steps.ShowRouteRepeat();
    };
  }
  // The references in t are captured by copy, since the lambda outlives this call; the objects
  // behind them must live as long as the connection. The checks below are independent, not
  // alternatives, and the save at the end runs for every level-up, whichever of them matched.
  triggers.push_back(t.levelUp.OnLevelUp.Connect([this, t](economy::Build& build) {
    const int32_t level = LevelOf(build);
    if (dynamic_cast<economy::ColonyBuild*>(&build) != nullptr && build.Name() == NAME_EXPLORATION_LAB && level == 1) {
      dialogs.Build = &build;
      t.windows.Open(dialogs);
    }
    if (dynamic_cast<economy::StorageLevelBuild*>(&build) != nullptr && level == 2) {
      // A chain of steps: when the robot's text ends, the component increase is animated, then
      // sayGarageClose is set and the storage upgrade step starts. When that step ends, the OnEnd
      // trigger below sees the flag and shows the closing line. The handler is set before ShowText
      // so that it is in place when the dialog ends.
      dialogs.OnShowEnd = [this] {
        dialogs.OnShowEnd = nullptr;
        steps.AnimateIncreaseSimpleComponents([this] {
          sayGarageClose = true;
          steps.ShowStorageUpgrade();
        });
      };
      dialogs.ShowText(Person::ROBOT, "Tutorial/RobotGarageOpen");
    }
    if (const auto* garage = dynamic_cast<economy::GarageBuild*>(&build);
        garage != nullptr && level == 2 && !garage->IsHarvestQuest()) {
      t.input.SetEnabled(true);
      t.shop.ShowShop("garage", 0);
    }
    if (build.Name() == NAME_OIL_REFINING && level == 1) {
      steps.ShowCreateDiesel();
    }
    t.builds.SaveBuilds();
  }));
  triggers.push_back(steps.OnEnd.Connect([this](TutorialType type) {
    if (type == TutorialType::CREATE_DIESEL) {
      dialogs.ShowText(Person::ROBOT, "Dialogs/OilRefiningRobot2");
    }
    // The flag limits the closing line to a storage upgrade started by the chain above; the same
    // step ending by another path says nothing. Clearing it first makes the line play once per
    // chain.
    if (type == TutorialType::STORAGE_UPGRADE && sayGarageClose) {
      sayGarageClose = false;
      dialogs.ShowText(Person::ROBOT, "Tutorial/RobotGarageClose");
    }
  }));
  // A missing building, or one without levels, makes the cast null and leaves this trigger out.
  // The lambda keeps the raw pointer, so the building must outlive the connection.
  if (auto* lab = dynamic_cast<economy::LevelBuild*>(t.builds.GetBuild(NAME_EXPLORATION_LAB))) {
    triggers.push_back(lab->OnNeedLevelUp.Connect([this, lab] {
      // The signal may come at any level, but only level 0 starts the tutorial: a lab at level 1
      // that asks for level 2 is ignored.
      if (lab->Level() == 0) {
        steps.ShowExplorationUpgrade();
      }
    }));
  }
  if (auto* platform = dynamic_cast<economy::LevelBuild*>(t.builds.GetBuild(NAME_OIL_PLATFORM))) {
    triggers.push_back(platform->OnNeedLevelUp.Connect([this, platform] {
      if (platform->Level() == 0) {
        steps.ShowPlatformOilUpgrade();
      }
    }));
  }
  if (auto* poi = dynamic_cast<economy::PoiBuild*>(t.builds.GetBuild(NAME_POI))) {
    triggers.push_back(poi->OnStatusChanged.Connect([this, poi] {
      // Both conditions must hold when the status changes, so a point of interest reaching its
      // reward at level 2 or above stays silent.
      if (poi->Level() == 1 && poi->GetStatus() == economy::PoiBuild::Status::Reward) {
        dialogs.ShowText(Person::ROBOT, "Tutorial/POIRobot1");
      }
    }));
  }
  triggers.push_back(t.quests.OnCompleted.Connect([this](const progression::Quest& quest) {
    // Only a Build quest for level 2 of the exploration lab leads on to road creation; completing
    // the level 1 quest does not.
    if (quest.Type == progression::QuestType::Build && quest.Level == 2 && quest.BuildFrom == NAME_EXPLORATION_LAB) {
      steps.ShowRoadCreate();
    }
  }));
}

}  // namespace quorvale::game
