#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "hexmap/cell.h"
#include "routes/harvest_scroll_item.h"
#include "routes/resource_selection_screen.h"
#include "routes/route_controller_collaborators.h"

namespace quorvale::services {
class Toasts;
}
namespace quorvale::platform {
class Camera;
class FrameLoop;
class Localization;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::economy {
class Build;
class BuildController;
class Resource;
class ResourceManager;
}  // namespace quorvale::economy
namespace quorvale::roads {
class InputController;
class RoadController;
}  // namespace quorvale::roads

namespace quorvale::routes {

class Harvest;
class RouteController;

// What the vehicle choice panel asks of the screens around it; the route list, the step tutorial and the sound
// manager implement these as they arrive, the recording stand-ins below serve until then.

// The route list that the panel hosts.
class RouteScroll {
 public:
  virtual ~RouteScroll() = default;
  // Opens on the routes of the two buildings, the requested one first, with `curHarvest` (may be null) selected.
  virtual void Init(const economy::Resource* res, economy::Build* fromBuild, economy::Build* toBuild,
                    Harvest* curHarvest) = 0;
  // The list of all routes inside the route list.
  virtual bool AllRoutesOpened() const = 0;
  virtual void OpenAllRoutesList() = 0;
  // The panel closed: its pages go with it.
  virtual void ClearPages() = 0;
};

class VehicleChoiceTutorial {
 public:
  virtual ~VehicleChoiceTutorial() = default;
  // A step tutorial is running.
  virtual bool Active() const = 0;
  // The step that teaches taking a vehicle off its route.
  virtual bool CancelRouteShown() const = 0;
  virtual void ShowCancelRoute() = 0;
};

class VehicleChoiceSounds {
 public:
  virtual ~VehicleChoiceSounds() = default;
  virtual void PlayNotification() = 0;
};

class RecordingRouteScroll final : public RouteScroll {
 public:
  struct Opening {
    const economy::Resource* res = nullptr;
    economy::Build* fromBuild = nullptr;
    economy::Build* toBuild = nullptr;
    Harvest* curHarvest = nullptr;
  };
  void Init(const economy::Resource* res, economy::Build* fromBuild, economy::Build* toBuild,
            Harvest* curHarvest) override {
    openings.push_back({res, fromBuild, toBuild, curHarvest});
  }
  bool AllRoutesOpened() const override { return allRoutesOpened; }
  void OpenAllRoutesList() override {
    allRoutesOpened = true;
    ++allRoutesOpens;
  }
  void ClearPages() override { ++pageClears; }

  std::vector<Opening> openings;
  bool allRoutesOpened = true;
  int allRoutesOpens = 0;
  int pageClears = 0;
};

class RecordingVehicleChoiceTutorial final : public VehicleChoiceTutorial {
 public:
  bool Active() const override { return active; }
  bool CancelRouteShown() const override { return cancelRouteShown; }
  void ShowCancelRoute() override {
    cancelRouteShown = true;
    ++cancelRouteShows;
  }
  bool active = false;
  bool cancelRouteShown = false;
  int cancelRouteShows = 0;
};

class RecordingVehicleChoiceSounds final : public VehicleChoiceSounds {
 public:
  void PlayNotification() override { ++notifications; }
  int notifications = 0;
};

// The vehicle choice panel: one row per owned vehicle for a resource to carry between two buildings, the compatible
// ones first. A free compatible vehicle starts the route through the caller's action; a vehicle already on a route is
// shown on the map. It holds what the panel shows and animates; the face draws it and forwards the taps.
class HarvestScrollView final : public VehicleChoice {
 public:
  static constexpr float MOVE_SECONDS = 0.3F;
  static constexpr float PANEL_OPEN_HEIGHT = 0.0F;
  static constexpr float PANEL_CLOSED_HEIGHT = -600.0F;
  // A tap sooner than this after opening is the one that opened the panel, not a tap away from it.
  static constexpr double CLOSE_GUARD_SECONDS = 0.5;
  static constexpr std::string_view TERM_WRONG_RESOURCE_TYPE = "WrongResourceType";
  static constexpr float WRONG_TYPE_SECONDS = 1.0F;
  static constexpr HarvestScrollItem::Color INCOMPATIBLE_TINT{0.3F, 0.3F, 0.3F, 1.0F};

  // The heads-up buttons the panel moves out of its way, each along its own axis.
  struct SideButtons {
    float road = 0;
    float routes = 0;
    float specialOffer = 0;
    float advertisement = 0;
    float allRoutes = 0;
    float settings = 0;
    float quests = 0;
    friend bool operator==(const SideButtons&, const SideButtons&) = default;
  };
  static constexpr SideButtons BUTTONS_OPEN{-350, 320, 320, 320, 320, 320, -500};
  static constexpr SideButtons BUTTONS_CLOSED{50, -50, -50, -50, -260, -50, 50};

  struct Platform {
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
    platform::Camera& camera;
    const platform::Localization& localization;
  };

  struct World {
    const economy::ResourceManager& resources;
    economy::BuildController& buildController;
    RouteController& routeController;
    roads::RoadController& roadController;
    roads::InputController& inputController;
  };

  struct Collaborators {
    services::Toasts& toasts;
    VehicleChoiceSounds& sounds;
    VehicleChoiceTutorial& tutorial;
    RouteScroll& routeScroll;
  };

  // Runs with the chosen free vehicle; the caller starts the route with it.
  using Action = std::function<void(Harvest&)>;

  HarvestScrollView(Platform platform, World world, Collaborators collaborators);
  ~HarvestScrollView() override;
  HarvestScrollView(const HarvestScrollView&) = delete;
  HarvestScrollView& operator=(const HarvestScrollView&) = delete;

  // Opening again while open keeps the panel open and rebuilds the rows.
  void Show(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild, Action action) override;
  // Nothing happens while closed.
  void Close();
  void OpenAnimation();
  // Ignored while input is disabled.
  void ClickHarvest(Harvest& harvest);
  // Pans the camera to a driving vehicle.
  void SelectHarvest(Harvest& harvest);
  // The step tutorial's tap on the first free vehicle.
  void Click();
  // Opens the route list on the route, `harvest` (may be null) selected.
  void ShowRouteScroll(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
                       Harvest* harvest) override;
  // Replaces the row by one that stays visible and shows its vehicle on the map when tapped.
  void RemoveItem(HarvestScrollItem& item, Harvest& harvest);

  bool IsActive() const { return _isActive; }
  double OpenTime() const { return _openTime; }
  const economy::Resource* Resource() const { return _resource; }
  economy::Build* FromBuild() const { return _fromBuild; }
  economy::Build* ToBuild() const { return _toBuild; }
  const std::vector<std::unique_ptr<HarvestScrollItem>>& Items() const { return _items; }
  // The vehicles in row order.
  const std::vector<Harvest*>& Harvests() const { return _harvests; }
  // Shown exactly when no visible row holds a free vehicle.
  bool EmptyStateVisible() const { return _emptyStateVisible; }
  // The requested resource's title.
  const std::string& DescriptionText() const { return _descriptionText; }
  bool HorizontalScroll() const { return _horizontalScroll; }
  // The panel and the route pages: shown while active or sliding, at their anchored height.
  bool PanelActive() const { return _panelActive; }
  float PanelHeight() const { return _panelHeight; }
  float PagesHeight() const { return _pagesHeight; }
  const SideButtons& Buttons() const { return _buttons; }

  Signal<> OnShow;
  Signal<> OnClose;

 private:
  static constexpr std::size_t BUTTON_COUNT = 7;

  void RemoveItems();
  void UpdateEmptyState();
  void TutorialCheck();
  void MoveButtons(const SideButtons& to, std::function<void()> onSpecialOfferDone);
  void SlidePanel(float to);
  void HandleTap();
  void OnHarvestDeleted(Harvest& harvest);
  bool IsCompatible(const Harvest& harvest) const;

  Platform _platform;
  World _world;
  Collaborators _collaborators;

  bool _isActive = false;
  double _openTime = 0.0;
  const economy::Resource* _resource = nullptr;
  economy::Build* _fromBuild = nullptr;
  economy::Build* _toBuild = nullptr;
  Action _action;
  std::vector<std::unique_ptr<HarvestScrollItem>> _items;
  std::vector<Harvest*> _harvests;
  std::vector<Connection> _freeChecks;
  std::vector<hexmap::WorldPos> _shownRoute;
  bool _emptyStateVisible = false;
  std::string _descriptionText;
  bool _horizontalScroll = true;
  bool _panelActive = false;
  float _panelHeight = PANEL_CLOSED_HEIGHT;
  float _pagesHeight = PANEL_CLOSED_HEIGHT;
  SideButtons _buttons = BUTTONS_CLOSED;

  Connection _panelTween;
  Connection _pagesTween;
  std::array<Connection, BUTTON_COUNT> _buttonTweens;
  Connection _frameUpdater;
  Connection _harvestDeleted;
  Connection _buildDeleted;
};

// The route controller's screens with the vehicle choice panel in place of the stand-in's: closing the vehicle
// choice closes the panel, everything else goes to the screens given.
class HarvestScrollScreens final : public RouteScreens {
 public:
  explicit HarvestScrollScreens(RouteScreens& others) : _others(others) {}
  // The panel is made after the route controller it lists the vehicles of.
  void SetView(HarvestScrollView* view) { _view = view; }

  void CloseVehicleChoice() override;
  void OpenVehicleList(std::function<void()> onUpgrade) override { _others.OpenVehicleList(std::move(onUpgrade)); }
  void SaveScreens() override { _others.SaveScreens(); }
  void LoadScreens() override { _others.LoadScreens(); }
  void ShowRoutes() override { _others.ShowRoutes(); }
  void OpenRoutes(Harvest& harvest) override { _others.OpenRoutes(harvest); }
  void SelectDefaultResources() override { _others.SelectDefaultResources(); }
  void ShowRoadCreation(economy::Build& from, economy::Build& to) override { _others.ShowRoadCreation(from, to); }
  void OpenGarageShop() override { _others.OpenGarageShop(); }
  void HighlightPeople() override { _others.HighlightPeople(); }
  void PlayClick() override { _others.PlayClick(); }

 private:
  RouteScreens& _others;
  HarvestScrollView* _view = nullptr;
};

}  // namespace quorvale::routes
