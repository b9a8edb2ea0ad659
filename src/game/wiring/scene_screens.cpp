/*
 * Builds and connects the main scene's screens in three stages. The constructor makes what needs
 * only the platform, the services and the profile; WireControllers adds the screens that need the
 * game's controllers; WireRoadEditing adds road mode and the settings, then starts the settings,
 * the sounds and the menus. The stages must run in that order, because the last one uses objects
 * and the input pointer left by the second. In between, the route screens hold null pointers,
 * which their methods check before use.
 */
#include "game/wiring/scene_screens.h"

#include <charconv>

#include "base/log.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/global_resource.h"
#include "game/net/referrer_manager.h"
#include "game/wiring/route_parts.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "roads/road_editing.h"
#include "routes/route_controller.h"

namespace quorvale::game {
namespace {

// A marked item stands on its building's panel; an item of no building is not on the map.
std::optional<hexmap::WorldPos> PanelPosition(const economy::MapBuildViewFactory& views,
                                              const economy::BuildResourcesItem& item) {
  if (item.GetBuild() == nullptr) {
    return std::nullopt;
  }
  // Matches by the building's address, not its name. A building that has no panel gives no
  // position either.
  for (const economy::BuildResourcesPanel* panel : views.Panels()) {
    if (panel->GetBuild() == item.GetBuild()) {
      return panel->Position();
    }
  }
  return std::nullopt;
}

}  // namespace

// Passes the profile's two level signals on without their number; a listener that needs the level
// reads it through Level().
GamePanelProfile::GamePanelProfile(progression::Profile& profile)
    : _profile(profile),
      _levelChanged(profile.onLevelChanged.Connect([this](int32_t) { LevelChanged.Emit(); })),
      _levelUpped(profile.onLevelUpped.Connect([this](int32_t) { LevelUpped.Emit(); })) {}

int32_t GamePanelProfile::Level() const {
  return _profile.Level();
}

// A search from lab level back to player level: the first entry with exactly this lab level wins,
// and 0 means that no level has it.
int32_t GamePanelProfile::ExplorationLabUnlockLevel(int32_t labLevel) const {
  for (const auto& [level, entry] : _profile.Levels()) {
    if (entry.ExplorationLabLevel == labLevel) {
      return level;
    }
  }
  return 0;
}

void GameRouteScreens::CloseVehicleChoice() {
  if (_vehicleChoice != nullptr) {
    _vehicleChoice->Close();
  }
}

// Does nothing until both the list and the route controller are set. The list gets plain pointers
// to harvests that the controller still owns, gathered afresh at each opening.
void GameRouteScreens::OpenVehicleList(std::function<void()> onUpgrade) {
  if (_vehicleList == nullptr || _routes == nullptr) {
    return;
  }
  std::vector<routes::Harvest*> harvests;
  for (const auto& harvest : _routes->GetHarvests()) {
    harvests.push_back(harvest.get());
  }
  _vehicleList->Open(harvests, std::move(onUpgrade));
}

void GameRouteScreens::SaveScreens() {
  if (_routeList != nullptr) {
    _routeList->Save();
  }
  if (_vehicleList != nullptr) {
    _vehicleList->Save();
  }
}

void GameRouteScreens::LoadScreens() {
  if (_routeList != nullptr) {
    _routeList->Load();
  }
  if (_vehicleList != nullptr) {
    _vehicleList->Load();
  }
}

void GameRouteScreens::ShowRoadCreation(economy::Build& from, economy::Build& to) {
  if (_roadEditing != nullptr) {
    _roadEditing->ShowRoadCreation(from, to);
  }
}

// The list is closed before the shop opens. The 0 is the number of Banks needed, so the shop is
// opened without a shortfall to cover.
void GameRouteScreens::OpenGarageShop() {
  if (_vehicleList != nullptr) {
    _vehicleList->Close();
  }
  _screens.shop.ShowShop("garage", 0);
}

void ReferrerLinkOnManager::ShareReferrerLink() {
  if (!_referrer.ShareReferrerLink()) {
    log::Info("No referral link to share yet");
  }
}

// The position lookup given to borderPointers captures this and reads buildViews only when called,
// so the object must stay at one address. Picture sizes and languages each fall back to a member
// of this object when the platform has none.
SceneScreens::SceneScreens(Platform platform, GameServices& services, progression::Profile& profile,
                           economy::GlobalResource& electricity, economy::GlobalResource& banks, RouteParts& routeParts,
                           const roads::TerritoryGate& territories)
    : platform(platform),
      services(services),
      fixedLanguage(platform.languages == nullptr ? std::make_unique<FixedLanguage>(platform.localization) : nullptr),
      toasts(services.toasts),
      alerts(services.alerts),
      sounds(services.sounds),
      panelProfile(profile),
      panelServices{platform.localization, platform.frameLoop,        platform.tweens,          electricity, banks,
                    panelProfile,          services.bundle.tutorials, services.bundle.analytics},
      buildViews(panelServices, platform.pictureSizes != nullptr ? *platform.pictureSizes : pictureSizes,
                 spriteTemplates),
      borderPointers({platform.camera, platform.frameLoop, platform.tweens},
                     {services.analytics, services.bundle.tutorials,
                      [this](const economy::BuildResourcesItem& item) { return PanelPosition(buildViews, item); }}),
      ads(platform.store, platform.frameLoop),
      selection(
          routes::ResourceSelectionScreen::Collaborators{sounds, borderPointers, ads, services.analytics, territories}),
      peopleHighlight(platform.tweens),
      routeScreens({selection, services.shop, peopleHighlight, toasts}),
      _routeParts(routeParts) {}

SceneScreens::~SceneScreens() = default;

// The order here follows the references: each screen is made after those it takes by reference,
// and links that point back are set afterwards.
void SceneScreens::WireControllers(World world) {
  // Captures the localization itself by reference, not a local of this function, so the copies
  // kept by the two lists still work after it returns.
  const auto term = [&terms = platform.localization](std::string_view key) { return terms.Get(key); };
  routeList = std::make_unique<routes::RouteScrollItemGroup>(
      routes::RouteScrollItemGroup::World{world.resources, world.routeController, world.buildController,
                                          world.inputController, platform.store, term},
      routes::RouteScrollItemGroup::Collaborators{services.bundle, alerts});
  vehicleChoice = std::make_unique<routes::HarvestScrollView>(
      routes::HarvestScrollView::Platform{platform.frameLoop, platform.tweens, platform.camera, platform.localization},
      routes::HarvestScrollView::World{world.resources, world.buildController, world.routeController,
                                       world.roadController, world.inputController},
      routes::HarvestScrollView::Collaborators{toasts, sounds, services.tutorials, *routeList});
  // The choice needed the route list at construction, so the list learns of the choice only now.
  routeList->SetVehicleChoice(vehicleChoice.get());
  vehicleChoicePanel = std::make_unique<VehicleChoiceOnPanel>(*vehicleChoice);
  routeScreens.SetVehicleChoice(vehicleChoice.get());
  _connections.push_back(
      vehicleChoice->OnClose.Connect([&routes = world.routeController] { routes.OnVehicleChoiceClosed(); }));
  const std::array<economy::ResourceType, 3> kinds = {economy::ResourceType::LIQUID, economy::ResourceType::SOLID,
                                                      economy::ResourceType::LOOSE};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The counter shows the first tier's icon of the catalogue's vehicle for the type.
    auto sample = world.routeController.GetHarvestByTierType(kinds[i], 1);
    // When the catalogue has no first-tier vehicle of the type, the counter gets an empty sprite
    // name instead of reading through null.
    availableVehicles[i] = std::make_unique<routes::HarvestAvailableView>(world.routeController, kinds[i],
                                                                          sample ? sample->Sprite() : std::string());
  }
  // A new game replaces the vehicle list without notice.
  _connections.push_back(world.onLoaded.Connect([this] {
    for (auto& view : availableVehicles) {
      view->Refresh();
    }
  }));

  // The advert timer is read from the game as loaded, a downloaded one included.
  _connections.push_back(world.onLoaded.Connect([this] { ads.Start(); }));

  // Kept for WireRoadEditing, which dereferences it for the settings without a null check.
  _input = &world.inputController;
  buildViews.SetCamera(&platform.camera);
  menuBuildings = std::make_unique<shell::BuildControllerMenuBuildings>(world.buildController);
  hideMenu = std::make_unique<shell::HideMenuUi>(
      shell::HideMenuUi::Collaborators{panelProfile, *menuBuildings, world.inputController, platform.frameLoop,
                                       platform.tweens, vehicleChoicePanel.get()});
  // The vehicle list reaches the windows, the menus and the shop through this host, so the host
  // and hideMenu must exist before the list.
  vehicleListHost = std::make_unique<VehicleListOnScene>(windows, *hideMenu, services.shop);
  vehicleList =
      std::make_unique<routes::RoutesView>(routes::RoutesView::World{world.routeController, world.buildController,
                                                                     world.inputController, platform.store, term},
                                           services.bundle, *vehicleListHost);
  // From here on the route screens' save, load and list calls take effect; before this they found
  // null and returned.
  routeScreens.SetLists(routeList.get(), vehicleList.get());
  routeScreens.SetRoutes(&world.routeController);
  purchases = std::make_unique<routes::ResourcePurchase>(world.buildController);
  // Comes after the vehicle choice, the menus and the purchases, since it takes references to all
  // three.
  selection.Wire({*vehicleChoice, *hideMenu, world.buildController, world.routeController, world.roadController,
                  world.inputController, *purchases, &buildViews});

  peopleView = std::make_unique<shell::GlobalResourcePeopleView>(world.people, nullptr, &world.onLoaded);
  electricityView = std::make_unique<shell::GlobalResourceView>(panelServices.electricity);
  banksView = std::make_unique<shell::GlobalResourceView>(world.banks);
  resourcesHelp = std::make_unique<shell::GlobalResourcesHelp>(platform.localization, world.inputController,
                                                               platform.frameLoop, services.analytics);
}

// Call once WireControllers has run: the input pointer, the help, the vehicle choice panel and
// hideMenu used here are all set there.
void SceneScreens::WireRoadEditing(roads::RoadEditing& editing, ReferrerManager& referrer,
                                   std::optional<std::string> savedGameId) {
  routeScreens.SetRoadEditing(&editing);
  roadModeExit = std::make_unique<shell::RoadEditingModeExit>(editing);
  // The windows receive plain pointers; this object keeps ownership of all three views.
  windows.SetOtherViews({resourcesHelp.get(), roadModeExit.get(), vehicleChoicePanel.get()});
  referrerLink = std::make_unique<ReferrerLinkOnManager>(referrer);
  // The settings window's input gate is the map's: it closes while the window is open.
  settings = std::make_unique<shell::SettingsView>(shell::SettingsView::Collaborators{
      platform.store, platform.languages != nullptr ? *platform.languages : *fixedLanguage, platform.tweens,
      platform.device, *_input, sounds, alerts, toasts, services.analytics, *referrerLink});
  // The settings take over the saved game's id, which may be absent. The three starts come last,
  // when every screen above has been made and linked.
  settings->Start(std::move(savedGameId));
  sounds.Start();
  hideMenu->Start();
}

}  // namespace quorvale::game
