/*
 * Converts the screen point to world coordinates, scans the route controller's vehicles once and
 * returns the closest within reach, or null.
 */
#include "routes/vehicle_hit_test.h"

#include "platform/camera.h"
#include "routes/route_controller.h"

namespace quorvale::routes {

MoveController* NearestVehicleHitTest::HitVehicle(platform::ScreenPoint point) {
  if (_routeController == nullptr) {
    return nullptr;
  }
  const auto world = _camera.ScreenToWorld(point);
  MoveController* nearest = nullptr;
  // Distances are compared as squares, sparing a square root: 0.45 gives a limit of 0.2025, which
  // also rejects anything outside the radius.
  float nearestSquared = HIT_RADIUS * HIT_RADIUS;
  for (const auto& controller : _routeController->MoveControllers()) {
    const hexmap::WorldPos position = controller->View().position;
    const float dx = position.x - world[0];
    const float dy = position.y - world[1];
    const float squared = dx * dx + dy * dy;
    // Later vehicles are drawn on top, so among equally near ones the last wins.
    if (squared <= nearestSquared) {
      nearestSquared = squared;
      nearest = controller.get();
    }
  }
  return nearest;
}

}  // namespace quorvale::routes
