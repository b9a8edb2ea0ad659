#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "hexmap/cell.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_scroll_view.h"
#include "routes/route.h"
#include "routes/stored_ad_date.h"
#include "services/services.h"

namespace quorvale::platform {
class PreferenceStore;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
class RoadDialogs;
}  // namespace quorvale::roads

namespace quorvale::routes {

class MoveController;
class ProductionStats;

// One row of the list of all routes: the two buildings and the resource, its vehicles, their state, what it
// delivered in the last hour, and its speed-up.
class AllRoutesItemView {
 public:
  static constexpr std::size_t MAX_SPRITES = 9;
  struct CellSize {
    float width = 0;
    float height = 0;
    friend bool operator==(const CellSize&, const CellSize&) = default;
  };

  struct Context {
    const RouteController& routes;
    const ProductionStats& stats;
    int32_t profileLevel;
    int64_t nowSeconds;
  };
  void Init(const Route& route, const Context& context);

  const Route& GetRoute() const { return _route; }
  std::size_t HarvestCount() const { return _route.Harvests ? _route.Harvests->size() : 0; }
  // The first nine vehicles' pictures, in a grid whose cells shrink as there are more.
  const std::vector<std::string>& Sprites() const { return _sprites; }
  CellSize Cell() const { return _cell; }
  // The first vehicle cannot load or unload.
  bool StatusAlert() const;
  // Above the second player level only.
  bool SpeedPanel() const { return _speedPanel; }
  int32_t Price() const { return _price; }
  float Speed() const { return _speed; }
  // "50%" above the normal speed; empty at speed 1.
  const std::string& SpeedText() const { return _speedText; }
  bool SpedUp() const { return _speed != 1.0F; }
  int32_t DeliveredPerHour() const { return _deliveredPerHour; }
  bool Marked() const { return _marked; }
  void SetMarked(bool marked) { _marked = marked; }

 private:
  Route _route;
  std::vector<std::string> _sprites;
  CellSize _cell;
  bool _speedPanel = false;
  int32_t _price = 0;
  float _speed = 1.0F;
  std::string _speedText;
  int32_t _deliveredPerHour = 0;
  bool _marked = false;
};

// The route list beside the vehicle choice: pages of the routes at the buildings the player looks at, each with its
// vehicles, the list of all routes with their speed-ups, and taking vehicles or whole routes off the road.
class RouteScrollItemGroup final : public RouteScroll {
 public:
  static constexpr float ITEM_HEIGHT = 187.1836F;
  static constexpr std::string_view SAVE_KEY = keys::SAVE_DATE_AD_ROUTE;
  static constexpr std::string_view TERM_DELETE_ALL_TITLE = "AllRoutesDeleteAllTitle";
  static constexpr std::string_view TERM_DELETE_TEXT = "AllRoutesDeleteText";
  static constexpr std::string_view TERM_DELETE_ALL_TEXT = "AllRoutesDeleteAllText";
  static constexpr int32_t FREE_SPEED_UPS = 10;

  struct World {
    const economy::ResourceManager& resources;
    RouteController& routeController;
    economy::BuildController& buildController;
    roads::InputController& inputController;
    platform::PreferenceStore& store;
    // The translated text of a term.
    std::function<std::string(std::string_view)> term;
  };
  struct Collaborators {
    services::Services services;
    roads::RoadDialogs& dialogs;
  };

  // One route page and the rows of its vehicles.
  struct Page {
    Route route;
    std::vector<std::unique_ptr<HarvestScrollItem>> rows;
    std::vector<Connection> deletes;
  };

  RouteScrollItemGroup(World world, Collaborators collaborators);
  ~RouteScrollItemGroup() override;
  RouteScrollItemGroup(const RouteScrollItemGroup&) = delete;
  RouteScrollItemGroup& operator=(const RouteScrollItemGroup&) = delete;
  // The panel that hosts the list; set once both exist.
  void SetVehicleChoice(HarvestScrollView* choice) { _choice = choice; }

  void Init(const economy::Resource* res, economy::Build* fromBuild, economy::Build* toBuild,
            Harvest* curHarvest) override;
  bool AllRoutesOpened() const override { return _allRoutesOpened; }
  void OpenAllRoutesList() override;
  void ClearPages() override;

  // Every route in the all-routes list alone, without a vehicle choice.
  void OpenAllRoutes();
  // Closes the list shown alone.
  void CloseAllRoutes();
  void ChangePos(int32_t index);
  void ScrollUp();
  void ScrollDown();
  void AllRoutesTopClick();
  // A row of the list of all routes was tapped.
  void ClickAllRoutesRow(std::size_t index);
  void DeleteAllRoutes();
  void DeleteRouteDialog(const Route& route);
  // Takes the page's vehicle off its route; asks first when it is the last one of a sped-up route.
  void DeleteHarvestDialog(std::size_t page, Harvest& harvest);
  // The first tap on a row's speed-up asks for a confirmation beside it; the second on the same row buys.
  void TrySpeedUp(std::size_t index);
  // The step tutorial's presses on the last row of the list of all routes.
  void ClickCancelRoute();
  void ClickSpeedUp();
  void PressCancelRoute() { ClickCancelRoute(); }
  void PressSpeedUp() { ClickSpeedUp(); }
  void Save();
  void Load();

  bool Visible() const { return _visible; }
  bool AllRoutesOnly() const { return _allRoutesOnly; }
  const std::vector<std::unique_ptr<Page>>& Pages() const { return _pages; }
  int32_t CurrentPage() const { return _currentPage; }
  float ContentHeight() const { return _contentHeight; }
  // Where the player dragged the pages to; the arrows page on from the nearest page.
  void SetContentHeight(float height) { _contentHeight = height; }
  const std::string& Title() const { return _title; }
  const std::vector<std::unique_ptr<AllRoutesItemView>>& AllRoutesRows() const { return _allRows; }
  // The row whose speed-up waits for its confirmation.
  std::optional<std::size_t> SpeedUpConfirm() const;
  float AllRoutesHeight(float canvasHeight) const;
  int32_t NextAdDate() const { return _adDate.Date(); }

 private:
  void InitRoutesGroup(const economy::Resource* res, economy::Build* from, economy::Build* to);
  void BuildRows(Harvest* curHarvest);
  void BuildAllRoutesRows();
  void ShowPage(int32_t index);
  void MarkPageRow();
  void SelectHarvest(Harvest& harvest);
  void DeleteRoute(const Route& route);
  void DeleteHarvest(std::size_t page, Harvest& harvest);
  void Rebuild();
  void DestroyPages();
  int32_t PageFromHeight() const;

  World _world;
  Collaborators _collaborators;
  HarvestScrollView* _choice = nullptr;
  std::vector<std::unique_ptr<Page>> _pages;
  std::vector<std::unique_ptr<AllRoutesItemView>> _allRows;
  bool _allRoutesOpened = true;
  bool _allRoutesOnly = false;
  bool _visible = false;
  int32_t _currentPage = 0;
  float _contentHeight = 0.0F;
  std::string _title;
  std::optional<Route> _speedUpRoute;
  StoredAdDate _adDate{SAVE_KEY};
  Connection _routeComplete;
  Connection _harvestDeleted;
};

}  // namespace quorvale::routes
