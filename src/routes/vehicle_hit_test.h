#pragma once

#include "routes/route_controller_collaborators.h"

namespace quorvale::platform {
class Camera;
}

namespace quorvale::routes {

class RouteController;

// Finds the driving vehicle nearest to the map point under the pointer, within a vehicle's reach on screen.
class NearestVehicleHitTest final : public VehicleHitTest {
 public:
  // World units around a vehicle's position that count as touching it.
  static constexpr float HIT_RADIUS = 0.45F;

  explicit NearestVehicleHitTest(const platform::Camera& camera) : _camera(camera) {}
  // The route controller is made after its collaborators.
  void SetRouteController(const RouteController* routeController) { _routeController = routeController; }
  MoveController* HitVehicle(platform::ScreenPoint point) override;

 private:
  const platform::Camera& _camera;
  const RouteController* _routeController = nullptr;
};

}  // namespace quorvale::routes
