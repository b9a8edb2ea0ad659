#pragma once

#include <map>
#include <string>

#include "base/signal.h"
#include "economy/resource_type.h"

namespace quorvale::routes {

class Harvest;
class RouteController;

// The heads-up counter of one vehicle type: "on a route / owned".
class HarvestAvailableView {
 public:
  HarvestAvailableView(RouteController& routeController, economy::ResourceType type, std::string sprite);
  HarvestAvailableView(const HarvestAvailableView&) = delete;
  HarvestAvailableView& operator=(const HarvestAvailableView&) = delete;

  // Counts again and follows the route changes of the vehicles now owned. It runs by itself when the vehicles are
  // loaded, granted or deleted; a list replaced without notice (a new game) needs a call.
  void Refresh();

  economy::ResourceType Type() const { return _type; }
  const std::string& Sprite() const { return _sprite; }
  // "on route / owned", counted when asked after a change: a load that resumes thousands of routes changes the
  // count thousands of times and shows it once.
  const std::string& Text() const;

 private:
  void Follow(Harvest& harvest);
  void Count() const;

  RouteController& _routeController;
  economy::ResourceType _type;
  std::string _sprite;
  mutable std::string _text;
  mutable bool _stale = true;
  std::map<const Harvest*, Connection> _routeChanges;
  Connection _loaded;
  Connection _added;
  Connection _deleted;
};

}  // namespace quorvale::routes
