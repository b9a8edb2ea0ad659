#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "services/rewarded_ads.h"

namespace quorvale::economy {
class Build;
class BuildController;
class BuildResourcesItem;
class BuildResourcesPanel;
class MapBuildViewFactory;
class Resource;
}  // namespace quorvale::economy
namespace quorvale::roads {
class InputController;
class RoadController;
class TerritoryGate;
}  // namespace quorvale::roads
namespace quorvale::services {
class Analytics;
class Sounds;
}  // namespace quorvale::services

namespace quorvale::routes {

class Harvest;
class ResourcePurchase;
class RouteController;

// The vehicle choice panel as the selection opens it: the vehicles for a route and, beside them, the route list.
class VehicleChoice {
 public:
  virtual ~VehicleChoice() = default;
  // `action` runs with the vehicle the player picks.
  virtual void Show(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
                    std::function<void(Harvest&)> action) = 0;
  virtual void ShowRouteScroll(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
                               Harvest* harvest) = 0;
};

// The heads-up display's selection state: its buttons slide aside while a resource is selected.
class SelectionHud {
 public:
  virtual ~SelectionHud() = default;
  // Shows the selected resource's title line on its panel.
  virtual void Activate(economy::BuildResourcesPanel& panel, const economy::Resource& resource) = 0;
  // Back to rest; hides the title line of the panel it showed.
  virtual void Disactivate() = 0;
};

// Pointers at the screen edge towards marked panel items that lie off screen.
class BorderPointers {
 public:
  virtual ~BorderPointers() = default;
  virtual void AddBorderResource(economy::BuildResourcesItem& item) = 0;
  virtual void RemoveBorderResources() = 0;
  virtual int Count() const = 0;
};

using RewardedAds = services::RewardedAds;

// Routes are made by tapping resources on the building panels: a first tap selects a resource and marks where it can
// go or come from, a matching tap on another building opens the vehicle choice for the route between the two. The
// same screen keeps the panels' resting display and the marks of running routes, and offers a construction
// requirement for Banks or an advertisement; the purchases themselves are commands it calls.
class ResourceSelectionScreen final : public economy::ResourceSelection {
 public:
  static constexpr std::string_view ANY_RESOURCE = "AnyResource";
  // An unlimited supply granted without a price asked lasts an hour.
  static constexpr int32_t INFINITY_SECONDS = 3600;

  struct Collaborators {
    services::Sounds& sounds;
    BorderPointers& borderPointers;
    RewardedAds& ads;
    services::Analytics& analytics;
    const roads::TerritoryGate& territories;
  };

  // What the screen reads and drives; the building controller needs the screen before it exists, hence Wire.
  struct World {
    VehicleChoice& vehicleChoice;
    SelectionHud& hud;
    economy::BuildController& buildController;
    RouteController& routeController;
    roads::RoadController& roadController;
    roads::InputController& input;
    ResourcePurchase& purchases;
    // The map views for taps on building pictures; null leaves those taps to nobody.
    economy::MapBuildViewFactory* views = nullptr;
  };

  explicit ResourceSelectionScreen(Collaborators collaborators);
  ~ResourceSelectionScreen() override;
  ResourceSelectionScreen(const ResourceSelectionScreen&) = delete;
  ResourceSelectionScreen& operator=(const ResourceSelectionScreen&) = delete;

  // Until wired every call is ignored.
  void Wire(World world);

  // economy::ResourceSelection.
  void SelectDefaultResources() override;
  void HideAllResources() override;
  void SelectBuildResource(economy::BuildResourcesView& panel, economy::Resource& res) override;
  void ResourceBought(economy::Build& build, economy::Resource& res) override;
  void BuyResourceInfinity(economy::Build& build, economy::Resource& res) override;
  void BuyAdResource(economy::Build& build, economy::Resource& resource) override;

  void BuyResourceInfinity(economy::Build& build, economy::Resource& res, int32_t price, int32_t time);
  void ShowRoutes();
  void OpenRoutes(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
                  Harvest* curHarvest);
  void OpenRoutes(Harvest& harvest);
  // The frame's taps on building pictures and on the map; the frame updater calls it.
  void Update();

  // The selected resource (a copy that keeps its side), or null.
  const economy::Resource* SelectedResource() const { return _selectedResource.get(); }
  economy::BuildResourcesPanel* SelectedBuildResView() const;

  // Items placed in the interface that may also receive a border pointer.
  std::vector<economy::BuildResourcesItem*> staticBorderResources;

  Signal<const economy::Resource&, economy::Build&> onSelectResource;
  Signal<const economy::Resource&> onDeselectResource;
  Signal<> onDeselectAllResources;

 private:
  void Select(economy::BuildResourcesPanel& panel, const economy::Resource& res);
  void ClearSelection();
  void OnSelectResource(const economy::Resource& res, economy::Build& build);
  void OnDeselectResource(const economy::Resource& res);
  // The live panels in the order their buildings were placed.
  std::vector<economy::BuildResourcesPanel*> Panels() const;
  economy::BuildResourcesPanel* PanelOf(const economy::Build& build) const;

  Collaborators _collaborators;
  std::unique_ptr<World> _world;
  std::unique_ptr<economy::Resource> _selectedResource;
  economy::BuildResourcesPanel* _selectedBuildResView = nullptr;
  std::vector<Connection> _connections;
  Connection _updater;
};

// Until the heads-up display exists: only the panel's title line follows the selection state.
class PanelTitleHud final : public SelectionHud {
 public:
  void Activate(economy::BuildResourcesPanel& panel, const economy::Resource& resource) override;
  void Disactivate() override;
  bool IsActive() const { return _active; }

 private:
  bool _active = false;
  std::weak_ptr<const bool> _panelAlive;
  economy::BuildResourcesPanel* _panel = nullptr;
};

}  // namespace quorvale::routes
