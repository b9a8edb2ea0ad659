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
      Refresh();
    }
  });
  _deleted = _routeController.OnHarvestDeleted.Connect([this](Harvest& harvest) {
    if (harvest.Type() == _type) {
      _routeChanges.erase(&harvest);
      Count();
    }
  });
  Refresh();
}

void HarvestAvailableView::Refresh() {
  _routeChanges.clear();
  for (Harvest* harvest : _routeController.GetHarvestsByType(_type)) {
    _routeChanges.emplace(harvest, harvest->OnRouteChange.Connect([this] { Count(); }));
  }
  Count();
}

void HarvestAvailableView::Count() {
  const auto owned = _routeController.GetHarvestsByType(_type);
  int onRoute = 0;
  for (const Harvest* harvest : owned) {
    if (harvest->IsOnRoute()) {
      ++onRoute;
    }
  }
  _text = fmt::format("{} / {}", onRoute, owned.size());
}

}  // namespace quorvale::routes
