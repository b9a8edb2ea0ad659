/*
 * Carries the face's presses into the game: a method finds the controller, view or window
 * concerned through _game and calls the matching click on it. Presses name their target by a
 * building, a resource, an id or a row number, not by a pointer, so the target is looked up afresh
 * at the moment of the press. Many methods also check that the target still exists and shows, and
 * a press that comes too late then does nothing. Row numbers have to be counted here as the screen
 * counts them. The interface and text sizes are the face's own state, kept in _face and mirrored
 * in the preference store.
 */
#include "app/scene_actions.h"

#include "app/screen_layout.h"
#include "base/log.h"
#include "economy/build.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/resource.h"
#include "game/wiring/building_screens.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/game_services.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/route_parts.h"
#include "game/wiring/scene_screens.h"
#include "game/wiring/tutorial_parts.h"
#include "monetisation/shop_view.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"
#include "progression/away_view.h"
#include "progression/colonists_view.h"
#include "progression/level_up_window.h"
#include "progression/profile_view.h"
#include "progression/quests_controller.h"
#include "roads/road_commands.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "routes/border_resources_controller.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_scroll_view.h"
#include "routes/route_controller.h"
#include "routes/route_scroll_item_group.h"
#include "routes/routes_view.h"
#include "services/sounds.h"
#include "services/toasts.h"
#include "shell/settings_view.h"

namespace quorvale::app {

namespace {

// Said when an undone deletion would take back a refund that has been spent.
constexpr std::string_view TERM_UNDO_NOT_ENOUGH = "RoadUndoNotEnough";
constexpr float UNDO_TOAST_SECONDS = 3.0F;

}  // namespace

// A setting that was never stored reads as 1. Stored values pass through the same clamp as new
// ones, so a value out of range in the store doesn't reach the face.
FaceState FaceState::Load(const platform::PreferenceStore& store) {
  FaceState face;
  face.uiSetting = ClampUiSetting(store.GetFloat(UI_SCALE_KEY, 1.0F));
  face.textSetting = ClampUiSetting(store.GetFloat(UI_TEXT_SCALE_KEY, 1.0F));
  return face;
}

// Finds the first panel whose building has this name, passing over panels that have no building at
// the moment. Null when none matches; the caller only borrows the pointer.
economy::BuildResourcesPanel* GameSceneActions::Panel(std::string_view build) const {
  for (economy::BuildResourcesPanel* panel : _game.screens().buildViews.Panels()) {
    if (panel->GetBuild() != nullptr && panel->GetBuild()->Name() == build) {
      return panel;
    }
  }
  return nullptr;
}

// Turns a row number on the screen into the item behind it. Null when the vehicle choice doesn't
// exist, its panel isn't active, or fewer rows are visible than the number asks for.
routes::HarvestScrollItem* GameSceneActions::Row(std::size_t row) const {
  const routes::HarvestScrollView* choice = _game.screens().vehicleChoice.get();
  if (choice == nullptr || !choice->PanelActive()) {
    return nullptr;
  }
  // Counted as the panel lays them out: the hidden rows take no place.
  std::size_t index = 0;
  for (const auto& item : choice->Items()) {
    if (!item->Visible()) {
      continue;
    }
    // Compares before counting up, so row 0 is the first visible item. With items hidden, visible,
    // visible, row 1 gives the third item.
    if (index++ == row) {
      return item.get();
    }
  }
  return nullptr;
}

// Clicks the item of one resource on a building's panel; input chooses between the goods going in
// and those coming out. Panel and item both have to be visible, and a tap that finds no target
// leaves a warning in the log.
void GameSceneActions::TapItem(std::string_view build, std::string_view resource, bool input) {
  economy::BuildResourcesPanel* panel = Panel(build);
  if (panel == nullptr || !panel->Visible()) {
    log::Warn("No panel of {} to tap", build);
    return;
  }
  for (const auto& item : input ? panel->InItems() : panel->OutItems()) {
    if (item->Visible() && item->GetResource() != nullptr && item->GetResource()->Name() == resource) {
      item->OnClick();
      // Returns straight after the click, so the loop doesn't go on over a list the click may have
      // changed.
      return;
    }
  }
  log::Warn("The panel of {} shows no {} {}", build, input ? "input" : "output", resource);
}

// Goes by the button's own visible flag, so a tap on a button that has since gone does nothing.
void GameSceneActions::TapLevelUp(std::string_view build) {
  if (economy::BuildResourcesPanel* panel = Panel(build); panel != nullptr && panel->Button().visible) {
    panel->LevelUpClick();
  }
}

void GameSceneActions::TapBuyOffer(std::string_view build) {
  if (economy::BuildResourcesPanel* panel = Panel(build); panel != nullptr && panel->Offer().visible) {
    panel->BuyResource();
  }
}

void GameSceneActions::TapRow(std::size_t row) {
  if (routes::HarvestScrollItem* item = Row(row)) {
    item->Click();
  }
}

// The row is counted as for TapRow, but the item must also be offering its delete button.
void GameSceneActions::TapRowDelete(std::size_t row) {
  if (routes::HarvestScrollItem* item = Row(row); item != nullptr && item->DeleteButton()) {
    item->Delete();
  }
}

void GameSceneActions::TapRoadButton() {
  if (_game.roadMode().editing != nullptr) {
    _game.roadMode().editing->ClickRoadMode();
  }
}

void GameSceneActions::TapRoadConfirm() {
  if (_game.roadMode().editing != nullptr) {
    _game.roadMode().editing->ConfirmClick();
  }
}

void GameSceneActions::TapRoadDelete() {
  if (_game.roadMode().editing != nullptr) {
    _game.roadMode().editing->DeleteClick();
  }
}

void GameSceneActions::TapRoadCancel() {
  if (_game.roadMode().editing != nullptr) {
    _game.roadMode().editing->CancelClick();
  }
}

// Undoes the last road command, in road mode only. There are three outcomes: success plays the
// deletion sound, an empty history passes in silence, and any other refusal shows the toast with
// the notification sound.
void GameSceneActions::TapRoadUndo() {
  game::RoadModeParts& mode = _game.roadMode();
  if (mode.commands == nullptr || !_game.roadController().RoadMode()) {
    return;
  }
  const services::CommandResult result = mode.commands->Undo();
  if (result) {
    _game.services().sounds.Play(services::SoundId::RoadDelete);
  } else if (result.reason != roads::RoadCommands::REFUSED_NOTHING_TO_UNDO) {
    // What a deletion refunded has been spent since: the player is told what is missing.
    _game.services().toasts.ShowTerm(TERM_UNDO_NOT_ENOUGH, services::ToastPosition::Bottom, UNDO_TOAST_SECONDS);
    _game.services().sounds.Play(services::SoundId::Notification);
  }
}

void GameSceneActions::TapRoutesButton() {
  _game.routeController().ShowRoutes();
}

void GameSceneActions::TapSettingsButton() {
  game::SceneScreens& screens = _game.screens();
  // The window list is asked first, so a second press while the settings are open doesn't open
  // them again.
  if (screens.settings != nullptr && !screens.windows.HasWindow(*screens.settings)) {
    screens.windows.Open(*screens.settings);
  }
}

void GameSceneActions::TapElectricity() {
  if (_game.screens().resourcesHelp != nullptr) {
    _game.screens().resourcesHelp->ShowElecticity();
  }
}

namespace {

// The settings window's presses reach it only while it is open.
shell::SettingsView* OpenSettings(game::GameInstaller& game) {
  shell::SettingsView* settings = game.screens().settings.get();
  // A window that doesn't exist and one that is closed both give null, so the callers below need a
  // single test.
  return settings != nullptr && settings->Active() ? settings : nullptr;
}

}  // namespace

void GameSceneActions::ToggleSound() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->SoundChange();
  }
}

void GameSceneActions::ToggleMusic() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->MusicChange();
  }
}

void GameSceneActions::ToggleNotifications() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->NotifyChange();
  }
}

void GameSceneActions::NextLanguage() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->ChangeLanguage();
  }
}

// Reads the state from the window itself instead of keeping a flag here, so the two can't drift
// apart when the list is closed some other way.
void GameSceneActions::ToggleLanguageList() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    if (settings->LanguagePanelVisible()) {
      settings->CloseLanguages();
    } else {
      settings->OpenLanguages();
    }
  }
}

void GameSceneActions::ChooseLanguage(std::size_t index) {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->ChooseLanguage(index);
  }
}

void GameSceneActions::CopyUserId() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->CopyUserId();
  }
}

void GameSceneActions::InviteFriend() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->ShowReferrerDialog();
  }
}

void GameSceneActions::CloseSettings() {
  if (shell::SettingsView* settings = OpenSettings(_game)) {
    settings->Hide();
  }
}

void GameSceneActions::Quit() {
  // The way out saves everything, as closing the window does.
  _game.screens().platform.frameLoop.RequestQuit();
}

// The clamped value is stored, not the one passed in, so the next Load gives the size in use now.
// The store isn't flushed here; KeepInterfaceSizes does that.
void GameSceneActions::SetInterfaceSize(float setting) {
  _face.uiSetting = ClampUiSetting(setting);
  _game.screens().platform.store.SetFloat(UI_SCALE_KEY, _face.uiSetting);
}

void GameSceneActions::SetTextSize(float setting) {
  _face.textSetting = ClampUiSetting(setting);
  _game.screens().platform.store.SetFloat(UI_TEXT_SCALE_KEY, _face.textSetting);
}

// Flushes what SetInterfaceSize and SetTextSize have put into the store. They can thus be called
// many times in a row without a flush for each step.
void GameSceneActions::KeepInterfaceSizes() {
  _game.screens().platform.store.Flush();
}

// Looks the dialog up by id among those open now, so a press for one that has closed in the
// meantime matches nothing and is dropped.
void GameSceneActions::PressAlert(uint64_t dialog, AlertPress press) {
  for (shell::AlertDialog* open : _game.screens().alerts.OpenDialogs()) {
    if (open->Id() != dialog) {
      continue;
    }
    // Each press destroys the dialog: nothing may touch it afterwards.
    switch (press) {
      case AlertPress::First:
        open->PressBtn();
        break;
      case AlertPress::Second:
        open->PressBtn2();
        break;
      case AlertPress::Cancel:
        open->PressCancel();
        break;
    }
    // Leaving at once is required: the press has destroyed the dialog that open points to, and the
    // loop must not go on over the list of open dialogs after that.
    return;
  }
}

void GameSceneActions::CloseLevelUp() {
  if (_game.levelUpWindow().Active()) {
    _game.levelUpWindow().Close();
  }
}

void GameSceneActions::CloseVehicleList() {
  if (_game.screens().vehicleList != nullptr) {
    _game.screens().vehicleList->Close();
  }
}

void GameSceneActions::TapLevelUpVehicle(std::size_t index) {
  _game.levelUpWindow().ClickVehicle(index);
}

void GameSceneActions::TapLevelUpTier(std::size_t index) {
  _game.levelUpWindow().ClickTier(index);
}

void GameSceneActions::TapLevelUpBack() {
  _game.levelUpWindow().Back();
}

// A tap beside the window goes to Hide, while CloseLevelUp goes to Close and first checks that the
// window is active.
void GameSceneActions::TapLevelUpOutside() {
  _game.levelUpWindow().Hide();
}

void GameSceneActions::TapProfile() {
  _game.profileView().Click();
}

// ShownLevelView gives null when no level view is up, and the press is then ignored.
void GameSceneActions::CloseProfileLevel() {
  if (progression::ProfileLevelView* shown = _game.profileView().ShownLevelView()) {
    shown->Close();
  }
}

// The index counts the cards shown; when there is no such card, ShownCard gives null and nothing
// happens. TapQuestTarget works the same way on the card's target.
void GameSceneActions::TapQuest(std::size_t index) {
  if (progression::QuestView* card = _game.questsController().ShownCard(index)) {
    card->ShowFullClick();
  }
}

void GameSceneActions::TapQuestTarget(std::size_t index) {
  if (progression::QuestView* card = _game.questsController().ShownCard(index)) {
    card->ClickTarget();
  }
}

void GameSceneActions::TapPeople() {
  _game.colonistController().OpenColonistView();
}

// Needs the colonists' view to exist and not be hidden. The AD type takes its own way through
// ShowAd; the other types are added directly.
void GameSceneActions::BuyColonist(progression::ColonistType type) {
  progression::ColonistsView* view = _game.colonistController().View();
  if (view == nullptr || view->Hidden()) {
    return;
  }
  if (type == progression::ColonistType::AD) {
    view->ShowAd();
  } else {
    view->Add(type);
  }
}

void GameSceneActions::CloseColonists() {
  _game.colonistController().CloseColonistView();
}

void GameSceneActions::CloseAway() {
  _game.awayView().Close();
}

// A pointer is identified by building and resource together, so both have to match one that exists
// now.
void GameSceneActions::TapBorderPointer(std::string_view build, std::string_view resource) {
  if (routes::BorderResourceView* pointer = _game.screens().borderPointers.Find(build, resource)) {
    pointer->Click();
  }
}

// One entry for all the shop's buttons. The argument matters for Buy and BuyComponents alone; the
// other presses ignore it.
void GameSceneActions::PressShop(ShopPress press, std::string_view arg) {
  monetisation::ShopView& shop = _game.services().shop;
  switch (press) {
    case ShopPress::Open:
      shop.ShowShop("menu", -1);
      break;
    case ShopPress::Buy:
      shop.Buy(arg);
      break;
    case ShopPress::Close:
      shop.Hide();
      break;
    case ShopPress::More:
      shop.ShowMore();
      break;
    case ShopPress::BuyComponents:
      shop.BuyComponents(arg);
      break;
    case ShopPress::Ad:
      // There may be no ad item, so it is tested before the press is passed on.
      if (shop.AdItem() != nullptr) {
        shop.AdItem()->Press();
      }
      break;
    case ShopPress::OfferButton:
      shop.TapOfferButton();
      break;
    case ShopPress::TriggeredOfferButton:
      shop.TapTriggeredButton();
      break;
    case ShopPress::BuyOffer:
      shop.BuyShownOffer();
      break;
    case ShopPress::BonusBanksOpen:
    case ShopPress::BonusBanksClose:
      // Both presses end in the same call and differ in the flag alone: true for BonusBanksOpen,
      // false for BonusBanksClose.
      shop.CloseBonusBanks(press == ShopPress::BonusBanksOpen);
      break;
    case ShopPress::DailyRewardClose:
      shop.CloseDailyReward();
      break;
  }
}

void GameSceneActions::CloseDescription() {
  _game.buildingScreens().descriptionWindow.Close();
}

void GameSceneActions::TapDescriptionSlot(std::size_t index) {
  progression::BuildDescriptionWindow& window = _game.buildingScreens().descriptionWindow;
  // The range test must come first, as it guards the element access after it: with two slots,
  // index 2 stops there. The slot must also be showing its button, so a late tap pays for nothing.
  if (index < window.UniStorageItems().size() && window.UniStorageItems()[index].buttonVisible) {
    window.PaySlot(static_cast<int32_t>(index));
  }
}

void GameSceneActions::TapDescriptionEmpty(std::size_t index) {
  progression::BuildDescriptionWindow& window = _game.buildingScreens().descriptionWindow;
  // The same guard as in TapDescriptionSlot, but on the delete button's flag, since a slot has
  // separate flags for the two buttons.
  if (index < window.UniStorageItems().size() && window.UniStorageItems()[index].deleteVisible) {
    window.DeleteSlot(static_cast<int32_t>(index));
  }
}

void GameSceneActions::TapDescriptionShop() {
  _game.buildingScreens().descriptionWindow.OpenStorageShop();
}

void GameSceneActions::TapDescriptionTransport() {
  _game.buildingScreens().descriptionWindow.ChangeTransport();
}

// Asks the tool whether it is open and does the opposite, so no state of its own is kept here.
void GameSceneActions::TogglePlacementTool() {
  economy::BuildScrollView& tool = _game.buildingScreens().placementTool;
  if (tool.IsOpen()) {
    tool.Close();
  } else {
    tool.Open();
  }
}

void GameSceneActions::ChoosePlacementBuild(std::size_t index) {
  _game.buildingScreens().placementTool.Choose(index);
}

void GameSceneActions::CreatePlacedBuild() {
  _game.buildingScreens().placementTool.CreateBuild();
}

void GameSceneActions::CancelPlacement() {
  economy::BuildScrollView& tool = _game.buildingScreens().placementTool;
  // Leaves build mode if it is on and doesn't close the tool, which is up to TogglePlacementTool.
  if (tool.BuildMode()) {
    tool.DisableBuildMode();
  }
}

// Needs the list to exist but not to be visible, unlike the row actions below, because this press
// is what opens the view of all routes.
void GameSceneActions::TapAllRoutes() {
  if (routes::RouteScrollItemGroup* list = _game.screens().routeList.get()) {
    list->OpenAllRoutes();
  }
}

void GameSceneActions::CloseAllRoutes() {
  if (routes::RouteScrollItemGroup* list = _game.screens().routeList.get()) {
    list->CloseAllRoutes();
  }
}

void GameSceneActions::TapAllRoutesRow(std::size_t index) {
  if (routes::RouteScrollItemGroup* list = _game.screens().routeList.get(); list != nullptr && list->Visible()) {
    list->ClickAllRoutesRow(index);
  }
}

void GameSceneActions::DeleteAllRoutesRow(std::size_t index) {
  routes::RouteScrollItemGroup* list = _game.screens().routeList.get();
  // The tests run from left to right: the list exists, it is visible, and the row is still there.
  // A row number from an earlier frame may fail the last one.
  if (list != nullptr && list->Visible() && index < list->AllRoutesRows().size()) {
    // The route is copied out of its row first, so the dialog call doesn't depend on the row
    // staying in place.
    const routes::Route route = list->AllRoutesRows()[index]->GetRoute();
    list->DeleteRouteDialog(route);
  }
}

void GameSceneActions::SpeedUpAllRoutesRow(std::size_t index) {
  if (routes::RouteScrollItemGroup* list = _game.screens().routeList.get(); list != nullptr && list->Visible()) {
    list->TrySpeedUp(index);
  }
}

void GameSceneActions::ToggleAllRoutes() {
  if (routes::RouteScrollItemGroup* list = _game.screens().routeList.get(); list != nullptr && list->Visible()) {
    list->AllRoutesTopClick();
  }
}

void GameSceneActions::ScrollRoutes(bool up) {
  if (routes::RouteScrollItemGroup* list = _game.screens().routeList.get(); list != nullptr && list->Visible()) {
    if (up) {
      list->ScrollUp();
    } else {
      list->ScrollDown();
    }
  }
}

// Takes one vehicle off the route on the current page. The index is the one the route list gives
// its buttons, so both sides must go on skipping hidden rows in the same way.
void GameSceneActions::TakeOffRouteVehicle(std::size_t index) {
  routes::RouteScrollItemGroup* list = _game.screens().routeList.get();
  if (list == nullptr || !list->Visible()) {
    return;
  }
  const auto page = static_cast<std::size_t>(list->CurrentPage());
  if (page >= list->Pages().size()) {
    return;
  }
  // Counted as the list shows them: the rows of vehicles already off the route take no place.
  std::size_t shown = 0;
  for (const auto& row : list->Pages()[page]->rows) {
    if (!row->Visible()) {
      continue;
    }
    // The test uses the count before it goes up: with rows hidden, visible, visible, index 0 takes
    // the second row. The return right after Delete keeps the loop off rows the call may have
    // changed.
    if (shown++ == index) {
      row->Delete();
      return;
    }
  }
}

// The tab arrives by name; a name that FilterNamed doesn't know gives no filter, and the press is
// dropped, as it is when the vehicle list is closed.
void GameSceneActions::TapVehicleTab(std::string_view name) {
  routes::RoutesView* view = _game.screens().vehicleList.get();
  const std::optional<routes::RoutesView::Filter> filter = routes::RoutesView::FilterNamed(name);
  if (view != nullptr && view->IsOpen() && filter) {
    view->SelectFilter(*filter);
  }
}

void GameSceneActions::UpgradeVehicle(std::size_t index) {
  routes::RoutesView* view = _game.screens().vehicleList.get();
  if (view == nullptr || !view->IsOpen()) {
    return;
  }
  // The index counts in this list of visible rows, taken at the moment of the press. A row that
  // has gone or no longer offers an upgrade is passed over.
  const std::vector<routes::RoutesItemView*> rows = view->VisibleRows();
  if (index < rows.size() && rows[index]->UpgradeVisible()) {
    const services::CommandResult result = view->OnUpgradeHarvest(*rows[index]);
    // A refusal goes to the log with its reason; nothing is shown to the player from here.
    if (!result) {
      log::Info("Vehicle upgrade refused: {}", result.reason);
    }
  }
}

void GameSceneActions::PressTutorialHint() {
  _game.services().tutorials.PressHint();
}

void GameSceneActions::TapDialog() {
  _game.tutorials().dialogs.Tap();
}

// Skips all tutorials first and then hides the dialog if one is open, so none is left standing on
// the screen.
void GameSceneActions::SkipTutorials() {
  _game.services().tutorials.SkipAll();
  progression::TutorialView& dialogs = _game.tutorials().dialogs;
  if (dialogs.Open()) {
    dialogs.Hide();
  }
}

// Switching on goes through SkipTutorials, so it closes an open dialog as well; switching off just
// clears the flag.
void GameSceneActions::ToggleSkipTutorials() {
  progression::TutorialStepsView& steps = _game.services().tutorials;
  if (steps.Skipped()) {
    // Off again: what was skipped stays skipped; Replay brings it back.
    steps.SetSkipped(false);
  } else {
    SkipTutorials();
  }
}

// Starts the tutorials over and confirms it with a toast in the middle of the screen for two
// seconds.
void GameSceneActions::ReplayTutorials() {
  _game.services().tutorials.ReplayAll();
  _game.services().toasts.ShowTerm("Settings/TutorialsReplayed", services::ToastPosition::Center, 2.0F);
}

}  // namespace quorvale::app
