#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvale::economy {
class Build;
class Resource;
}  // namespace quorvale::economy

namespace quorvale::routes {

class Harvest;

// One resource carried from one building to another; every vehicle on the same three names drives the same route.
struct Route {
  const economy::Resource* Resource = nullptr;
  economy::Build* FromBuild = nullptr;
  economy::Build* ToBuild = nullptr;
  // The vehicles on the route, when the screen that made the record listed them.
  std::optional<std::vector<Harvest*>> Harvests;

  // Same source, target and resource names.
  bool Compare(const Route* other) const;
};

// A bought speed-up of one route, identified by its three names.
struct RouteSpeed {
  std::string ResourceName;
  std::string FromBuildName;
  std::string ToBuildName;
  float Speed = 1.0F;

  friend bool operator==(const RouteSpeed&, const RouteSpeed&) = default;
};

}  // namespace quorvale::routes
