/*
 * Keeps one row in step with its vehicle: Init copies the icon and level text once and subscribes
 * to route changes, which then recompute visibility and markers.
 */
#include "routes/harvest_scroll_item.h"

#include <utility>

#include "routes/harvest.h"

namespace quorvale::routes {

void HarvestScrollItem::Init(Harvest& harvest, std::function<void()> action) {
  _harvest = &harvest;
  _action = std::move(action);
  _sprite = harvest.Sprite();
  _levelText = std::to_string(harvest.Level());
  _routeChange = harvest.OnRouteChange.Connect([this] { OnRouteChange(); });
  // Sets the starting state, since the signal reports only later changes.
  OnRouteChange();
}

void HarvestScrollItem::OnRouteChange() {
  const bool onRoute = _harvest->IsOnRoute();
  // Cleared first, so a row with a hide switch shows neither marker.
  _availableMarker = false;
  _busyMarker = false;
  if (IsHideOnRoute) {
    _visible = !onRoute;
  } else if (IsHideOnNoRoute) {
    _visible = onRoute;
  } else {
    _visible = true;
    _availableMarker = !onRoute;
    _busyMarker = onRoute;
  }
}

void HarvestScrollItem::Click() {
  // The action may close the panel that owns this row: it runs from a copy.
  if (auto action = _action) {
    action();
  }
}

void HarvestScrollItem::Delete() {
  if (IsShowDelete) {
    OnDelete.Emit();
  }
}

}  // namespace quorvale::routes
