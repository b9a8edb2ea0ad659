#include "game/wiring/scene_screens.h"

#include "base/log.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "game/net/referrer_manager.h"
#include "game/wiring/route_parts.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "roads/road_editing.h"
#include "routes/route_controller.h"

namespace quorvale::game {

GamePanelProfile::GamePanelProfile(progression::Profile& profile)
    : _profile(profile), _levelChanged(profile.onLevelChanged.Connect([this](int32_t) { LevelChanged.Emit(); })) {}

int32_t GamePanelProfile::Level() const {
  return _profile.Level();
}

int32_t GamePanelProfile::ExplorationLabUnlockLevel(int32_t labLevel) const {
  for (const auto& [level, entry] : _profile.Levels()) {
    if (entry.ExplorationLabLevel == labLevel) {
      return level;
    }
  }
  return 0;
}

void PanelToastsOnShell::ShowMessage(std::string text, float seconds) {
  _toasts.ShowMessage(std::move(text), services::ToastPosition::Bottom, seconds);
}

void PanelAnalyticsOnRoutes::Report(std::string_view event, economy::AnalyticsFields fields) {
  std::vector<routes::AnalyticsField> converted;
  converted.reserve(fields.size());
  for (auto& [name, value] : fields) {
    converted.push_back({std::move(name), std::move(value)});
  }
  _analytics.Report(event, std::move(converted));
}

void LateVehicleChoice::Show(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
                             std::function<void(routes::Harvest&)> action) {
  if (_target == nullptr) {
    log::Warn("The vehicle choice is not ready yet");
    return;
  }
  _target->Show(res, fromBuild, toBuild, std::move(action));
}

void LateVehicleChoice::ShowRouteScroll(const economy::Resource& res, economy::Build& fromBuild,
                                        economy::Build& toBuild, routes::Harvest* harvest) {
  if (_target != nullptr) {
    _target->ShowRouteScroll(res, fromBuild, toBuild, harvest);
  }
}

void LateSelectionHud::Activate(economy::BuildResourcesPanel& panel, const economy::Resource& resource) {
  if (_target != nullptr) {
    _target->Activate(panel, resource);
  }
}

void LateSelectionHud::Disactivate() {
  if (_target != nullptr) {
    _target->Disactivate();
  }
}

void GameRouteScreens::CloseVehicleChoice() {
  if (_vehicleChoice != nullptr) {
    _vehicleChoice->Close();
  }
  _rest.CloseVehicleChoice();
}

void GameRouteScreens::ShowRoadCreation(economy::Build& from, economy::Build& to) {
  if (_roadEditing != nullptr) {
    _roadEditing->ShowRoadCreation(from, to);
  }
  _rest.ShowRoadCreation(from, to);
}

void ReferrerLinkOnManager::ShareReferrerLink() {
  if (!_referrer.ShareReferrerLink()) {
    log::Info("No referral link to share yet");
  }
}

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
      panelToasts(toasts),
      panelSounds(sounds),
      panelAnalytics(routeParts.analytics),
      panelServices{platform.localization, platform.frameLoop, platform.tweens, electricity, banks,
                    panelProfile,          panelTutorial,      panelToasts,     panelSounds, panelAnalytics},
      buildViews(panelServices, pictureSizes),
      selection(routes::ResourceSelectionScreen::Collaborators{vehicleChoiceProxy, hudProxy, sounds, borderPointers,
                                                               ads, routeParts.hardCurrency, routeParts.analytics,
                                                               panelProfile, territories}),
      routeScreens(selection, sounds, routeParts.screens),
      _routeParts(routeParts) {}

SceneScreens::~SceneScreens() = default;

void SceneScreens::WireControllers(World world) {
  vehicleChoice = std::make_unique<routes::HarvestScrollView>(
      routes::HarvestScrollView::Platform{platform.frameLoop, platform.tweens, platform.camera, platform.localization},
      routes::HarvestScrollView::World{world.resources, world.buildController, world.routeController,
                                       world.roadController, world.inputController},
      routes::HarvestScrollView::Collaborators{toasts, choiceSounds, choiceTutorial, routeScroll});
  vehicleChoicePanel = std::make_unique<VehicleChoiceOnPanel>(*vehicleChoice);
  vehicleChoiceProxy.Set(vehicleChoice.get());
  routeScreens.SetVehicleChoice(vehicleChoice.get());
  _connections.push_back(
      vehicleChoice->OnClose.Connect([&routes = world.routeController] { routes.OnVehicleChoiceClosed(); }));
  const std::array<economy::ResourceType, 3> kinds = {economy::ResourceType::LIQUID, economy::ResourceType::SOLID,
                                                      economy::ResourceType::LOOSE};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The counter shows the first tier's icon of the catalogue's vehicle for the type.
    auto sample = world.routeController.GetHarvestByTierType(kinds[i], 1);
    availableVehicles[i] = std::make_unique<routes::HarvestAvailableView>(world.routeController, kinds[i],
                                                                          sample ? sample->Sprite() : std::string());
  }
  // A new game replaces the vehicle list without notice.
  _connections.push_back(world.onLoaded.Connect([this] {
    for (auto& view : availableVehicles) {
      view->Refresh();
    }
  }));

  _input = &world.inputController;
  menuBuildings = std::make_unique<shell::BuildControllerMenuBuildings>(world.buildController);
  hideMenu = std::make_unique<shell::HideMenuUi>(
      shell::HideMenuUi::Collaborators{world.profile, *menuBuildings, world.inputController, platform.frameLoop,
                                       platform.tweens, vehicleChoicePanel.get()});
  hudProxy.Set(hideMenu.get());
  selection.Wire({world.buildController, world.routeController, world.roadController, world.inputController,
                  world.banks, &buildViews});

  peopleView = std::make_unique<shell::GlobalResourcePeopleView>(world.people, nullptr, &world.onLoaded);
  electricityView = std::make_unique<shell::GlobalResourceView>(panelServices.electricity);
  banksView = std::make_unique<shell::GlobalResourceView>(world.banks);
  resourcesHelp = std::make_unique<shell::GlobalResourcesHelp>(platform.localization, world.inputController,
                                                               platform.frameLoop, _routeParts.analytics);
}

void SceneScreens::WireRoadEditing(roads::RoadEditing& editing, ReferrerManager& referrer,
                                   std::optional<std::string> savedGameId) {
  routeScreens.SetRoadEditing(&editing);
  roadModeExit = std::make_unique<shell::RoadEditingModeExit>(editing);
  windows.SetOtherViews({resourcesHelp.get(), roadModeExit.get(), vehicleChoicePanel.get()});
  referrerLink = std::make_unique<ReferrerLinkOnManager>(referrer);
  // The settings window's input gate is the map's: it closes while the window is open.
  settings = std::make_unique<shell::SettingsView>(shell::SettingsView::Collaborators{
      platform.store, platform.languages != nullptr ? *platform.languages : *fixedLanguage, platform.tweens,
      platform.device, *_input, sounds, alerts, toasts, _routeParts.analytics, *referrerLink});
  settings->Start(std::move(savedGameId));
  sounds.Start();
  hideMenu->Start();
}

}  // namespace quorvale::game
