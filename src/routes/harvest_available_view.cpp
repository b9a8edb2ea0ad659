/*
 * Keeps a counter text current on demand: signals from the route controller and from each followed
 * vehicle only set a stale flag, and the next Text() call recounts. The constructor connects first
 * and then runs Refresh, so vehicles owned before the view existed are followed too. Controller
 * signals about vehicles of another type are ignored.
 */
#include "routes/harvest_available_view.h"

#include <utility>

#include <fmt/format.h>

#include "routes/harvest.h"
#include "routes/route_controller.h"

namespace quorvale::routes {

HarvestAvailableView::HarvestAvailableView(RouteController& routeController, economy::ResourceType type,
                                           std::string sprite)
    : _routeController(routeController), _type(type), _sprite(std::move(sprite)) {
  _loaded = _routeController.OnHarvestLoaded.Connect([this] { Refresh(); });
  _added = _routeController.OnHarvestAdded.Connect([this](Harvest& harvest) {
    if (harvest.Type() == _type) {
      Follow(harvest);
      _stale = true;
    }
  });
  _deleted = _routeController.OnHarvestDeleted.Connect([this](Harvest& harvest) {
    if (harvest.Type() == _type) {
      _routeChanges.erase(&harvest);
      _stale = true;
    }
  });
  Refresh();
}

void HarvestAvailableView::Refresh() {
  _routeChanges.clear();
  for (Harvest* harvest : _routeController.GetHarvestsByType(_type)) {
    Follow(*harvest);
  }
  _stale = true;
}

void HarvestAvailableView::Follow(Harvest& harvest) {
  // Replacing an earlier entry leaves one connection per vehicle, even when it is followed twice.
  _routeChanges.insert_or_assign(&harvest, harvest.OnRouteChange.Connect([this] { _stale = true; }));
}

const std::string& HarvestAvailableView::Text() const {
  if (_stale) {
    Count();
  }
  return _text;
}

void HarvestAvailableView::Count() const {
  const auto owned = _routeController.GetHarvestsByType(_type);
  int onRoute = 0;
  for (const Harvest* harvest : owned) {
    if (harvest->IsOnRoute()) {
      ++onRoute;
    }
  }
  // With three complete routes among eight vehicles this gives "3 / 8".
  _text = fmt::format("{} / {}", onRoute, owned.size());
  _stale = false;
}

}  // namespace quorvale::routes
