/*
 * Builds the route list: vehicles that share resource, source and target form one page, and each
 * page with vehicles also gets a row in the list of all routes. Grouping, vehicle rows, all-routes
 * rows and the mark of the current page follow in this order, because each step reads what earlier
 * ones left. The vehicles belong to the route controller and are held here by plain pointers, so
 * its signals for completed routes and deleted vehicles lead to a full rebuild. Deletions go to
 * the route controller first, and the list is then built anew from it.
 */
#include "routes/route_scroll_item_group.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/log.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "platform/preference_store.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "roads/road_editing_collaborators.h"
#include "routes/harvest.h"
#include "routes/move_controller.h"
#include "routes/production_stats.h"
#include "routes/route_controller.h"

namespace quorvale::routes {

namespace {

std::string_view NameOf(const economy::Resource* resource) {
  return resource != nullptr ? std::string_view(resource->Name()) : std::string_view();
}

std::string_view NameOf(const economy::Build* build) {
  return build != nullptr ? std::string_view(build->Name()) : std::string_view();
}

// Compares names, not addresses, because a group may hold the catalogue's resource object while
// the vehicle holds another one of the same name. A vehicle that is not on a route matches
// nothing.
bool SameRoute(const Harvest& harvest, const Route& route) {
  return harvest.IsOnRoute() && NameOf(harvest.Resource()) == NameOf(route.Resource) &&
         NameOf(harvest.FromBuild()) == NameOf(route.FromBuild) && NameOf(harvest.ToBuild()) == NameOf(route.ToBuild);
}

}  // namespace

// ---- AllRoutesItemView

void AllRoutesItemView::Init(const Route& route, const Context& context) {
  _route = route;
  _sprites.clear();
  const std::size_t count = HarvestCount();
  if (route.Harvests) {
    // The sprites stop at MAX_SPRITES, while the cell size below follows the full number of
    // vehicles: one gets 80 by 64, three get 55 by 44, five get 35 by 28.
    for (std::size_t i = 0; i < std::min(count, MAX_SPRITES); ++i) {
      _sprites.push_back((*route.Harvests)[i]->Sprite());
    }
  }
  if (count <= 1) {
    _cell = {80, 64};
  } else if (count <= 4) {
    _cell = {55, 44};
  } else {
    _cell = {35, 28};
  }
  _speedPanel = context.profileLevel > 2;
  _speed = context.routes.GetRouteSpeed(route);
  _price = context.routes.GetRouteSpeedPrice(route, _speed);
  // Shows the gain over the normal speed, so 1.25 becomes "25%" and exactly 1 leaves the text
  // empty. Rounding keeps a float product just under a whole number from losing one percent.
  _speedText =
      _speed != 1.0F ? fmt::format("{}%", static_cast<int32_t>(std::lround(_speed * 100.0F - 100.0F))) : std::string();
  const ProductionStats::RouteKey key{std::string(NameOf(route.Resource)), std::string(NameOf(route.FromBuild)),
                                      std::string(NameOf(route.ToBuild))};
  _deliveredPerHour = context.stats.RoutePerHour(key, ProductionStats::Kind::Delivered, context.nowSeconds);
}

// Only the first vehicle's status counts, and a route without vehicles raises no alert.
bool AllRoutesItemView::StatusAlert() const {
  return _route.Harvests && !_route.Harvests->empty() && _route.Harvests->front()->Status() != HarvestStatus::NORMAL;
}

// ---- RouteScrollItemGroup

RouteScrollItemGroup::RouteScrollItemGroup(World world, Collaborators collaborators)
    : _world(std::move(world)), _collaborators(collaborators) {
  // The handlers capture `this`; the connections are kept in members of the same object. While the
  // list is hidden they do nothing, as opening it groups the vehicles afresh anyway.
  _routeComplete = _world.routeController.RouteComplete.Connect([this](const Route&) {
    if (!_visible) {
      return;
    }
    services::TutorialTriggers& tutorials = _collaborators.services.tutorials;
    if (tutorials.Active() && (tutorials.Type() == services::TutorialType::CANCEL_ROUTE ||
                               tutorials.Type() == services::TutorialType::ROUTE_SPEEDUP)) {
      log::Info("Route list: a route completed while its tutorial showed");
    }
    Rebuild();
  });
  // A vehicle sold or lost leaves no row behind that points at it.
  _harvestDeleted = _world.routeController.OnHarvestDeleted.Connect([this](Harvest&) {
    if (_visible) {
      Rebuild();
    }
  });
}

RouteScrollItemGroup::~RouteScrollItemGroup() = default;

// Also drops a pending speed-up question, so after a rebuild the first click asks again. The
// current page index is left as it was, and callers set it themselves.
void RouteScrollItemGroup::DestroyPages() {
  _pages.clear();
  _allRows.clear();
  _speedUpRoute.reset();
}

// Groups the vehicles on a route into pages, with the requested route first. A null `res` means no
// request, and the groups stay in the order in which the controller's vehicles first name them.
void RouteScrollItemGroup::InitRoutesGroup(const economy::Resource* res, economy::Build* from, economy::Build* to) {
  DestroyPages();
  std::vector<Route> groups;
  for (const auto& owned : _world.routeController.GetHarvests()) {
    Harvest& harvest = *owned;
    if (!harvest.IsOnRoute()) {
      continue;
    }
    auto found =
        std::find_if(groups.begin(), groups.end(), [&harvest](const Route& r) { return SameRoute(harvest, r); });
    if (found == groups.end()) {
      const economy::Resource* copy = _world.resources.Get(harvest.Resource()->Name());
      groups.push_back({copy != nullptr ? copy : harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(),
                        std::vector<Harvest*>{}});
      // push_back may have moved the vector's elements, so the iterator is taken anew before it is
      // used.
      found = std::prev(groups.end());
    }
    found->Harvests->push_back(&harvest);
  }
  const Route request{res, from, to, std::nullopt};
  bool matched = false;
  if (res != nullptr) {
    auto first = std::find_if(groups.begin(), groups.end(), [&request](const Route& r) { return r.Compare(&request); });
    if (first != groups.end()) {
      // Brings the requested route to the front and keeps the order of the others: A, B, C with C
      // requested becomes C, A, B.
      std::rotate(groups.begin(), first, std::next(first));
      matched = true;
    }
  }
  // A requested route that no vehicle drives yet still gets the first page, with an empty vehicle
  // list, so that the vehicle choice can be shown for it.
  if (!matched && res != nullptr) {
    groups.insert(groups.begin(), Route{res, from, to, std::vector<Harvest*>{}});
  }
  for (Route& route : groups) {
    auto page = std::make_unique<Page>();
    page->route = std::move(route);
    _pages.push_back(std::move(page));
  }
}

// Needs the pages of InitRoutesGroup and adds one row per vehicle. If `curHarvest` is null or has
// no row, the first row of the first page is selected; when that page has no vehicles, nothing is.
void RouteScrollItemGroup::BuildRows(Harvest* curHarvest) {
  bool selected = false;
  for (std::size_t p = 0; p < _pages.size(); ++p) {
    Page& page = *_pages[p];
    if (!page.route.Harvests) {
      continue;
    }
    for (Harvest* harvest : *page.route.Harvests) {
      auto row = std::make_unique<HarvestScrollItem>();
      row->IsHideOnNoRoute = true;
      row->IsShowDelete = true;
      HarvestScrollItem* item = row.get();
      row->Init(*harvest, [this, harvest, item] {
        // The route may have ended since the row was built, and a vehicle without one has no
        // buildings to report.
        if (!harvest->IsOnRoute()) {
          return;
        }
        SelectHarvest(*harvest);
        // Has to follow SelectHarvest, which clears the selection of every row, this one included.
        item->SetSelected(true);
        _collaborators.services.analytics.RoutesHarvestClick(NameOf(harvest->Resource()), NameOf(harvest->FromBuild()),
                                                             NameOf(harvest->ToBuild()), harvest->FullLevel());
        _collaborators.services.sounds.Play(services::SoundId::Click);
      });
      // The connection is stored in the page beside its rows, so both go when the pages are
      // cleared.
      page.deletes.push_back(row->OnDelete.Connect([this, p, harvest] { DeleteHarvestDialog(p, *harvest); }));
      if (harvest == curHarvest) {
        row->SetSelected(true);
        selected = true;
      }
      page.rows.push_back(std::move(row));
    }
  }
  if (!selected && !_pages.empty() && !_pages.front()->rows.empty()) {
    _pages.front()->rows.front()->SetSelected(true);
  }
}

// Opens the list beside the vehicle choice. The tutorial checks stand between the page building
// and BuildAllRoutesRows because the speed-up tutorial opens the all-routes list, whose rows are
// only built when it is open.
void RouteScrollItemGroup::Init(const economy::Resource* res, economy::Build* fromBuild, economy::Build* toBuild,
                                Harvest* curHarvest) {
  _allRoutesOnly = false;
  _world.routeController.HideAllResourceIcons();
  InitRoutesGroup(res, fromBuild, toBuild);
  BuildRows(curHarvest);
  services::TutorialTriggers& tutorials = _collaborators.services.tutorials;
  const auto withVehicles = std::count_if(_pages.begin(), _pages.end(), [](const auto& page) {
    return page->route.Harvests && !page->route.Harvests->empty();
  });
  if (withVehicles > 1 && !tutorials.IsShown(services::TutorialType::ROUTE_SCROLL)) {
    tutorials.Show(services::TutorialType::ROUTE_SCROLL);
  }
  const bool firstHasVehicles =
      !_pages.empty() && _pages.front()->route.Harvests && !_pages.front()->route.Harvests->empty();
  // Level 3 is the first at which the rows show their speed panel, as that asks for a level above
  // 2.
  if (firstHasVehicles && _world.routeController.Game().ProfileLevel() == 3 &&
      !tutorials.IsShown(services::TutorialType::ROUTE_SPEEDUP)) {
    _allRoutesOpened = true;
    tutorials.Show(services::TutorialType::ROUTE_SPEEDUP);
  }
  _currentPage = 0;
  _contentHeight = 0.0F;
  if (fromBuild != nullptr && toBuild != nullptr) {
    _title = fmt::format("{} - {}", _world.term(fromBuild->Title()), _world.term(toBuild->Title()));
  }
  _visible = true;
  BuildAllRoutesRows();
  MarkPageRow();
}

// Opens the list on its own, without a requested route. The vehicle choice is closed first, and
// the flag set afterwards keeps ClearPages from emptying this list.
void RouteScrollItemGroup::OpenAllRoutes() {
  if (!_world.inputController.Enabled()) {
    return;
  }
  if (_choice != nullptr) {
    _choice->Close();
  }
  InitRoutesGroup(nullptr, nullptr, nullptr);
  BuildRows(nullptr);
  _allRoutesOnly = true;
  _allRoutesOpened = true;
  _visible = true;
  _currentPage = 0;
  _contentHeight = 0.0F;
  _title = _world.term("AllRoutes");
  BuildAllRoutesRows();
}

// The counterpart of ClearPages: this one acts only on the list standing alone, the other only on
// the list beside the vehicle choice. The all-routes list stays marked as open, so the next Init
// shows its rows.
void RouteScrollItemGroup::CloseAllRoutes() {
  if (!_allRoutesOnly) {
    return;
  }
  _allRoutesOnly = false;
  _visible = false;
  DestroyPages();
}

void RouteScrollItemGroup::OpenAllRoutesList() {
  _allRoutesOpened = true;
  BuildAllRoutesRows();
  MarkPageRow();
}

void RouteScrollItemGroup::ClearPages() {
  if (_allRoutesOnly) {
    return;
  }
  _visible = false;
  DestroyPages();
}

// A closed list ends up with no rows at all. Pages without vehicles get none either, so a row's
// index can differ from the index of its page.
void RouteScrollItemGroup::BuildAllRoutesRows() {
  _allRows.clear();
  if (!_allRoutesOpened) {
    return;
  }
  const AllRoutesItemView::Context context{_world.routeController, _world.routeController.Stats(),
                                           _world.routeController.Game().ProfileLevel(),
                                           common::Epoch::HasClock() ? common::Epoch::Current() : 0};
  for (const auto& page : _pages) {
    if (!page->route.Harvests || page->route.Harvests->empty()) {
      continue;
    }
    auto row = std::make_unique<AllRoutesItemView>();
    row->Init(page->route, context);
    _allRows.push_back(std::move(row));
  }
}

// Finds the row by comparing routes, since the indexes of rows and pages can differ. If the
// current page has no vehicles, no row is marked.
void RouteScrollItemGroup::MarkPageRow() {
  const Route* current = _currentPage >= 0 && static_cast<std::size_t>(_currentPage) < _pages.size()
                             ? &_pages[static_cast<std::size_t>(_currentPage)]->route
                             : nullptr;
  for (const auto& row : _allRows) {
    row->SetMarked(current != nullptr && row->GetRoute().Compare(current));
  }
}

void RouteScrollItemGroup::ChangePos(int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _pages.size()) {
    return;
  }
  // Scrolling works out its page from this height, so it has to move together with the page.
  _contentHeight = static_cast<float>(index) * ITEM_HEIGHT;
  ShowPage(index);
}

// Expects an index that ChangePos has checked.
void RouteScrollItemGroup::ShowPage(int32_t index) {
  _currentPage = index;
  Page& page = *_pages[static_cast<std::size_t>(index)];
  const Route& route = page.route;
  if (_choice != nullptr && route.Resource != nullptr && route.FromBuild != nullptr && route.ToBuild != nullptr &&
      !_allRoutesOnly) {
    economy::Build* from = route.FromBuild;
    economy::Build* to = route.ToBuild;
    const economy::Resource* resource = route.Resource;
    RouteController& routes = _world.routeController;
    // The callback captures the buildings, the resource and the controller instead of the page,
    // because a rebuild destroys the page while the choice may still be open.
    _choice->Show(*route.Resource, *route.FromBuild, *route.ToBuild, [&routes, from, to, resource](Harvest& harvest) {
      routes.StartRoute(harvest, *from, *to, *resource, true);
    });
  }
  for (const auto& row : page.rows) {
    row->SetSelected(false);
  }
  if (!page.rows.empty()) {
    page.rows.front()->SetSelected(true);
    if (Harvest* first = page.rows.front()->GetHarvest()) {
      SelectHarvest(*first);
      // Selected a second time because SelectHarvest has just cleared every row. The earlier call
      // covers a row that returns no vehicle.
      page.rows.front()->SetSelected(true);
    }
  }
  if (route.FromBuild != nullptr && route.ToBuild != nullptr) {
    _title = fmt::format("{} - {}", _world.term(route.FromBuild->Title()), _world.term(route.ToBuild->Title()));
  }
  MarkPageRow();
  _collaborators.services.analytics.RoutesScroll(NameOf(route.Resource), NameOf(route.FromBuild),
                                                 NameOf(route.ToBuild));
}

// Clears the selection on all pages but sets none, so the caller selects its own row afterwards.
// Without a move controller it stops there, and neither the map icons nor the vehicle choice
// change.
void RouteScrollItemGroup::SelectHarvest(Harvest& harvest) {
  for (const auto& page : _pages) {
    for (const auto& row : page->rows) {
      row->SetSelected(false);
    }
  }
  MoveController* mover = _world.routeController.FindMoveController(harvest);
  if (mover == nullptr) {
    return;
  }
  _world.routeController.HideAllResourceIcons();
  mover->ShowResourceIcon();
  if (_choice != nullptr) {
    _choice->SelectHarvest(harvest);
  }
}

int32_t RouteScrollItemGroup::PageFromHeight() const {
  // Halves go to the even page, as the list's snapping does.
  return static_cast<int32_t>(std::nearbyint(_contentHeight / ITEM_HEIGHT));
}

void RouteScrollItemGroup::ScrollUp() {
  if (!_world.inputController.Enabled() || _pages.empty()) {
    return;
  }
  int32_t page = PageFromHeight() - 1;
  // Scrolling wraps around: above page 0 comes the last page, as after the last one ScrollDown
  // goes back to page 0. With a single page both lead to that page again.
  if (page < 0) {
    page = static_cast<int32_t>(_pages.size()) - 1;
  }
  ChangePos(page);
  _collaborators.services.sounds.Play(services::SoundId::Click);
}

void RouteScrollItemGroup::ScrollDown() {
  if (!_world.inputController.Enabled() || _pages.empty()) {
    return;
  }
  int32_t page = PageFromHeight() + 1;
  if (static_cast<std::size_t>(page) >= _pages.size()) {
    page = 0;
  }
  ChangePos(page);
  _collaborators.services.sounds.Play(services::SoundId::Click);
}

// The list standing alone cannot be folded away, and a running tutorial keeps the list as it is.
void RouteScrollItemGroup::AllRoutesTopClick() {
  if (_collaborators.services.tutorials.Active() || _allRoutesOnly) {
    return;
  }
  _allRoutesOpened = !_allRoutesOpened;
  BuildAllRoutesRows();
  MarkPageRow();
}

// Looks the page up by its route. With a vehicle-less requested page in front of pages A and B,
// row 0 is A but its page is 1.
void RouteScrollItemGroup::ClickAllRoutesRow(std::size_t index) {
  if (_collaborators.services.tutorials.Active() || index >= _allRows.size()) {
    return;
  }
  const Route route = _allRows[index]->GetRoute();
  // Alone, the list shows the route's page above it; beside the vehicle choice, the choice follows the page.
  for (std::size_t p = 0; p < _pages.size(); ++p) {
    if (_pages[p]->route.Compare(&route)) {
      ChangePos(static_cast<int32_t>(p));
      return;
    }
  }
}

// Gives the row that waits for its second click, or nothing if no question is open or the route
// has lost its row.
std::optional<std::size_t> RouteScrollItemGroup::SpeedUpConfirm() const {
  if (!_speedUpRoute) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < _allRows.size(); ++i) {
    if (_allRows[i]->GetRoute().Compare(&*_speedUpRoute)) {
      return i;
    }
  }
  return std::nullopt;
}

// Buying takes two calls: the first only remembers the route, the second on the same route pays
// the price stored in the row. A click on another row moves the question there and buys nothing.
void RouteScrollItemGroup::TrySpeedUp(std::size_t index) {
  if (!_world.inputController.Enabled() || index >= _allRows.size()) {
    return;
  }
  AllRoutesItemView& row = *_allRows[index];
  if (!_speedUpRoute || !row.GetRoute().Compare(&*_speedUpRoute)) {
    _speedUpRoute = row.GetRoute();
    return;
  }
  const services::CommandResult result = _world.routeController.IncRouteSpeed(row.GetRoute(), row.Price());
  // Cleared whether or not the purchase went through, so a refused one has to be asked for again.
  _speedUpRoute.reset();
  if (!result) {
    log::Info("Route speed-up refused: {}", result.reason);
  }
  // When the number of route speeds reaches exactly FREE_SPEED_UPS, every row is built again and
  // fetches its price anew; otherwise only the clicked row is refreshed.
  if (_world.routeController.RouteSpeedsCount() == FREE_SPEED_UPS) {
    BuildAllRoutesRows();
    MarkPageRow();
  } else {
    // A copy, because Init assigns its argument to the very member that GetRoute reads.
    const Route route = row.GetRoute();
    const AllRoutesItemView::Context context{_world.routeController, _world.routeController.Stats(),
                                             _world.routeController.Game().ProfileLevel(),
                                             common::Epoch::HasClock() ? common::Epoch::Current() : 0};
    row.Init(route, context);
  }
}

float RouteScrollItemGroup::AllRoutesHeight(float canvasHeight) const {
  // On a canvas 1080 high beside the vehicle choice the limit is 1080 - 446 = 634: five rows need
  // 5 * 109 + 51 = 596 and fit, six need 705 and are held at 634.
  const float rows = static_cast<float>(_allRows.size()) * 109.0F + 51.0F;
  return std::min(rows, canvasHeight - (_allRoutesOnly ? 196.0F : 446.0F));
}

void RouteScrollItemGroup::DeleteRoute(const Route& route) {
  // Before the vehicles go: the row `route` came from may go with them.
  _world.routeController.DeleteRouteSpeed(route);
  // Collected before the first cancel, since a cancelled vehicle no longer matches the route, and
  // `route` itself is not read again once the cancelling starts.
  std::vector<Harvest*> vehicles;
  for (const auto& owned : _world.routeController.GetHarvests()) {
    if (SameRoute(*owned, route)) {
      vehicles.push_back(owned.get());
    }
  }
  for (Harvest* harvest : vehicles) {
    _world.routeController.CancelRoute(*harvest);
  }
  _collaborators.services.sounds.Play(services::SoundId::Cancel);
  Rebuild();
}

void RouteScrollItemGroup::DeleteRouteDialog(const Route& route) {
  if (!_world.inputController.Enabled()) {
    return;
  }
  // A route at normal speed has no speed-up to lose, so it goes without a question.
  if (_world.routeController.GetRouteSpeed(route) == 1.0F) {
    DeleteRoute(route);
    return;
  }
  // `route` is captured by value, because the row it came from may be gone when the answer
  // arrives.
  _collaborators.dialogs.ShowConfirmation(_world.term(TERM_DELETE_ALL_TITLE), _world.term(TERM_DELETE_TEXT),
                                          [this, route] { DeleteRoute(route); });
}

// The page index is not used; the vehicle alone decides what happens. It checks for a route again
// because the confirmation may be answered after the route has ended.
void RouteScrollItemGroup::DeleteHarvest(std::size_t, Harvest& harvest) {
  if (!harvest.IsOnRoute()) {
    return;
  }
  // Taken before the cancel, as the route's ends are still needed afterwards to show the road.
  const Route route{harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt};
  std::size_t onRoute = 0;
  for (const auto& owned : _world.routeController.GetHarvests()) {
    onRoute += SameRoute(*owned, route) ? 1 : 0;
  }
  // With the last vehicle the route itself ends, so its speed entry goes too; while others still
  // drive it, the entry stays.
  if (onRoute == 1) {
    _world.routeController.DeleteRouteSpeed(route);
  }
  _world.routeController.CancelRoute(harvest);
  if (onRoute == 1 && route.FromBuild != nullptr && route.ToBuild != nullptr) {
    roads::RoadController& roads = _world.routeController.GetRoadController();
    roads.ShowRoute(roads.RoadBuilds(*route.FromBuild, *route.ToBuild));
  }
  _collaborators.services.sounds.Play(services::SoundId::Cancel);
  Rebuild();
}

void RouteScrollItemGroup::DeleteHarvestDialog(std::size_t page, Harvest& harvest) {
  if (!_world.inputController.Enabled() || !harvest.IsOnRoute()) {
    return;
  }
  std::size_t onRoute = 0;
  const Route route{harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt};
  for (const auto& owned : _world.routeController.GetHarvests()) {
    onRoute += SameRoute(*owned, route) ? 1 : 0;
  }
  // Asks only when this is the route's last vehicle and the route has a changed speed, the one
  // case in which deleting a vehicle also loses a speed-up.
  if (onRoute == 1 && _world.routeController.GetRouteSpeed(harvest) != 1.0F) {
    Harvest* target = &harvest;
    _collaborators.dialogs.ShowConfirmation(_world.term(TERM_DELETE_ALL_TITLE), _world.term(TERM_DELETE_TEXT),
                                            [this, page, target] { DeleteHarvest(page, *target); });
    return;
  }
  DeleteHarvest(page, harvest);
}

void RouteScrollItemGroup::DeleteAllRoutes() {
  if (!_world.inputController.Enabled()) {
    return;
  }
  _collaborators.dialogs.ShowConfirmation(_world.term(TERM_DELETE_ALL_TITLE), _world.term(TERM_DELETE_ALL_TEXT),
                                          [this] {
                                            // Copied out of the pages first: if a cancel raises
                                            // one of the controller's signals, the rebuild
                                            // destroys the lists being walked.
                                            std::vector<Harvest*> vehicles;
                                            for (const auto& page : _pages) {
                                              if (page->route.Harvests) {
                                                for (Harvest* harvest : *page->route.Harvests) {
                                                  vehicles.push_back(harvest);
                                                }
                                              }
                                            }
                                            for (Harvest* harvest : vehicles) {
                                              _world.routeController.CancelRoute(*harvest);
                                            }
                                            if (_choice != nullptr) {
                                              _choice->Close();
                                            }
                                            _world.routeController.DeleteAllRouteSpeed();
                                            Rebuild();
                                          });
}

void RouteScrollItemGroup::ClickCancelRoute() {
  if (!_allRows.empty()) {
    DeleteRouteDialog(_allRows.back()->GetRoute());
  }
}

// Acts on the last row and makes both clicks in one. If the question already stood on that row,
// the first call buys and clears it, and the check keeps the second call from opening a new
// question.
void RouteScrollItemGroup::ClickSpeedUp() {
  if (_allRows.empty()) {
    return;
  }
  const std::size_t last = _allRows.size() - 1;
  TrySpeedUp(last);
  if (!_speedUpRoute) {
    return;
  }
  TrySpeedUp(last);
}

void RouteScrollItemGroup::Rebuild() {
  if (!_visible) {
    return;
  }
  // A copy, because InitRoutesGroup destroys the pages before it reads its arguments. An index
  // outside the pages gives an empty route, which means no request.
  const Route current = _currentPage >= 0 && static_cast<std::size_t>(_currentPage) < _pages.size()
                            ? _pages[static_cast<std::size_t>(_currentPage)]->route
                            : Route{};
  if (_allRoutesOnly) {
    InitRoutesGroup(nullptr, nullptr, nullptr);
  } else {
    // The route shown before becomes the first page again, even if it has just lost its last
    // vehicle, which is why page and scroll height can go back to 0.
    InitRoutesGroup(current.Resource, current.FromBuild, current.ToBuild);
  }
  BuildRows(nullptr);
  _currentPage = 0;
  _contentHeight = 0.0F;
  BuildAllRoutesRows();
  MarkPageRow();
}

// Only `_adDate` goes to the store; pages and rows are built from the route controller each time
// the list opens.
void RouteScrollItemGroup::Save() {
  _adDate.Save(_world.store);
}

void RouteScrollItemGroup::Load() {
  _adDate.Load(_world.store);
}

}  // namespace quorvale::routes
