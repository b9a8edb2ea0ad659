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
namespace quorvale::services {
class Sounds;
class Toasts;
class TutorialTriggers;
}  // namespace quorvale::services

namespace quorvale::routes {

class Harvest;
class RouteController;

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
    services::Sounds& sounds;
    services::TutorialTriggers& tutorials;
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
  void MoveButtons(const SideButtons& to, const std::function<void()>& onSpecialOfferDone);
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

}  // namespace quorvale::routes
