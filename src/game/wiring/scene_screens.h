#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "economy/build_resources_panel_collaborators.h"
#include "economy/map_build_views.h"
#include "game/wiring/game_services.h"
#include "monetisation/ad_controller.h"
#include "platform/audio.h"
#include "platform/localization.h"
#include "routes/border_resources_controller.h"
#include "routes/harvest_available_view.h"
#include "routes/harvest_scroll_view.h"
#include "routes/resource_purchase.h"
#include "routes/resource_selection_screen.h"
#include "routes/route_controller_collaborators.h"
#include "routes/route_scroll_item_group.h"
#include "routes/routes_view.h"
#include "shell/alert_manager.h"
#include "shell/attention_animation.h"
#include "shell/global_resource_view.h"
#include "shell/global_resources_help.h"
#include "shell/hide_menu_ui.h"
#include "shell/settings_view.h"
#include "shell/sound_manager.h"
#include "shell/ss_tools.h"
#include "shell/window_manager.h"

namespace quorvale::platform {
class Camera;
class Device;
class FrameLoop;
class PreferenceStore;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::progression {
class Profile;
}
namespace quorvale::roads {
class InputController;
class RoadController;
class RoadEditing;
class TerritoryGate;
}  // namespace quorvale::roads

namespace quorvale::game {

class NetworkManager;
class ReferrerManager;
struct RouteParts;

// The profile as the building panels read it.
class GamePanelProfile final : public economy::PanelProfile {
 public:
  explicit GamePanelProfile(progression::Profile& profile);
  int32_t Level() const override;
  int32_t ExplorationLabUnlockLevel(int32_t labLevel) const override;

 private:
  progression::Profile& _profile;
  Connection _levelChanged;
  Connection _levelUpped;
};

// The shell's face of the vehicle choice panel.
class VehicleChoiceOnPanel final : public shell::VehicleChoicePanel {
 public:
  explicit VehicleChoiceOnPanel(routes::HarvestScrollView& view) : _view(view) {}
  bool IsActive() const override { return _view.IsActive(); }
  void Close() override { _view.Close(); }

 private:
  routes::HarvestScrollView& _view;
};

// What the route controller asks of the screens: the selection, the vehicle choice, the vehicle list and road mode,
// and the placeholders of the screens a later version builds.
class GameRouteScreens final : public routes::RouteScreens {
 public:
  struct Screens {
    routes::ResourceSelectionScreen& selection;
    services::ShopWindow& shop;
    shell::PeopleHighlight& peopleHighlight;
    services::Toasts& toasts;
  };

  explicit GameRouteScreens(Screens screens) : _screens(screens) {}
  void SetVehicleChoice(routes::HarvestScrollView* view) { _vehicleChoice = view; }
  void SetRoadEditing(roads::RoadEditing* editing) { _roadEditing = editing; }
  // The route list and the vehicle list, once the controllers they read exist.
  void SetRoutes(const routes::RouteController* routes) { _routes = routes; }
  void SetLists(routes::RouteScrollItemGroup* routeList, routes::RoutesView* vehicleList) {
    _routeList = routeList;
    _vehicleList = vehicleList;
  }

  void CloseVehicleChoice() override;
  void OpenVehicleList(std::function<void()> onUpgrade) override;
  void SaveScreens() override;
  void LoadScreens() override;
  void ShowRoutes() override { _screens.selection.ShowRoutes(); }
  void OpenRoutes(routes::Harvest& harvest) override { _screens.selection.OpenRoutes(harvest); }
  void SelectDefaultResources() override { _screens.selection.SelectDefaultResources(); }
  void ShowRoadCreation(economy::Build& from, economy::Build& to) override;
  void OpenGarageShop() override;
  void HighlightPeople() override { _screens.peopleHighlight.Highlight(); }

 private:
  Screens _screens;
  routes::HarvestScrollView* _vehicleChoice = nullptr;
  roads::RoadEditing* _roadEditing = nullptr;
  routes::RouteScrollItemGroup* _routeList = nullptr;
  routes::RoutesView* _vehicleList = nullptr;
  const routes::RouteController* _routes = nullptr;
};

// What the vehicle list asks of the scene: the window queue, the heads-up menu and the shop.
class VehicleListOnScene final : public routes::VehicleListHost {
 public:
  VehicleListOnScene(shell::WindowManager& windows, shell::HideMenuUi& menu, services::ShopWindow& shop)
      : _windows(windows), _menu(menu), _shop(shop) {}
  void CloseOtherWindows() override { _windows.CloseOtherViews(); }
  void HideMenu() override { _menu.Activate(false); }
  void ShowMenu() override { _menu.Disactivate(); }
  void OpenSpecialOfferCar() override { _shop.ShowShop("special_offer_car", 0); }

 private:
  shell::WindowManager& _windows;
  shell::HideMenuUi& _menu;
  services::ShopWindow& _shop;
};

// The settings window's invitation button on the referral manager.
class ReferrerLinkOnManager final : public shell::ReferrerLink {
 public:
  explicit ReferrerLinkOnManager(ReferrerManager& referrer) : _referrer(referrer) {}
  void ShareReferrerLink() override;

 private:
  ReferrerManager& _referrer;
};

// A language table that cannot be switched: the settings window's language choice changes nothing on it.
class FixedLanguage final : public platform::Localization {
 public:
  explicit FixedLanguage(const platform::Localization& terms) : _terms(terms) {}
  std::string Get(std::string_view term) const override { return _terms.Get(term); }
  std::string CurrentLanguage() const override { return _terms.CurrentLanguage(); }
  bool SetLanguage(std::string_view) override { return false; }
  std::vector<std::string> Languages() const override { return {_terms.CurrentLanguage()}; }

 private:
  const platform::Localization& _terms;
};

// The main scene's screens as view-models the face draws: toasts, alerts, sound, the window queue, the building
// panels and their map views, the resource selection, the vehicle choice panel, the heads-up menu with its counters
// and help, and the settings window. The composition root makes them in two steps around the controllers they
// serve.
struct SceneScreens {
  struct Platform {
    platform::PreferenceStore& store;
    const platform::Localization& localization;
    // Switches the language; none keeps the language fixed.
    platform::Localization* languages;
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
    platform::Camera& camera;
    platform::Device& device;
    // None knows no picture.
    const economy::PictureSizes* pictureSizes = nullptr;
  };

  // Before the controllers: what they report to at construction.
  SceneScreens(Platform platform, GameServices& services, progression::Profile& profile,
               economy::GlobalResource& electricity, economy::GlobalResource& banks, RouteParts& routeParts,
               const roads::TerritoryGate& territories);
  ~SceneScreens();
  SceneScreens(const SceneScreens&) = delete;
  SceneScreens& operator=(const SceneScreens&) = delete;

  struct World {
    const economy::ResourceManager& resources;
    economy::BuildController& buildController;
    routes::RouteController& routeController;
    roads::RoadController& roadController;
    roads::InputController& inputController;
    economy::GlobalResource& people;
    economy::GlobalResource& banks;
    progression::Profile& profile;
    Signal<>& onLoaded;
  };
  // Once the building, road and route controllers exist, before road editing (which reports to the menu).
  void WireControllers(World world);
  // Once road editing exists; the scene is complete.
  void WireRoadEditing(roads::RoadEditing& editing, ReferrerManager& referrer, std::optional<std::string> savedGameId);

  Platform platform;
  GameServices& services;
  std::unique_ptr<FixedLanguage> fixedLanguage;
  shell::SSTools& toasts;
  shell::AlertManager& alerts;
  shell::SoundManager& sounds;
  shell::WindowManager windows;

  GamePanelProfile panelProfile;
  economy::BuildPanelServices panelServices;
  economy::NoPictureSizes pictureSizes;
  economy::DrawnSpriteTemplates spriteTemplates;
  economy::MapBuildViewFactory buildViews;

  routes::BorderResourcesController borderPointers;
  // Every advert offer of the scene goes through it.
  monetisation::AdController ads;
  routes::ResourceSelectionScreen selection;
  std::unique_ptr<routes::RouteScrollItemGroup> routeList;
  std::unique_ptr<routes::RoutesView> vehicleList;
  std::unique_ptr<VehicleListOnScene> vehicleListHost;
  shell::PeopleHighlight peopleHighlight;
  GameRouteScreens routeScreens;

  std::unique_ptr<routes::ResourcePurchase> purchases;
  std::unique_ptr<routes::HarvestScrollView> vehicleChoice;
  std::unique_ptr<VehicleChoiceOnPanel> vehicleChoicePanel;
  std::array<std::unique_ptr<routes::HarvestAvailableView>, 3> availableVehicles;

  std::unique_ptr<shell::BuildControllerMenuBuildings> menuBuildings;
  std::unique_ptr<shell::HideMenuUi> hideMenu;
  std::unique_ptr<shell::GlobalResourcePeopleView> peopleView;
  std::unique_ptr<shell::GlobalResourceView> electricityView;
  std::unique_ptr<shell::GlobalResourceView> banksView;
  std::unique_ptr<shell::GlobalResourcesHelp> resourcesHelp;
  std::unique_ptr<shell::RoadEditingModeExit> roadModeExit;
  std::unique_ptr<ReferrerLinkOnManager> referrerLink;
  std::unique_ptr<shell::SettingsView> settings;

 private:
  RouteParts& _routeParts;
  roads::InputController* _input = nullptr;
  std::vector<Connection> _connections;
};

}  // namespace quorvale::game
