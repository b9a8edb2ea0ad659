#pragma once

#include <memory>

#include "base/random.h"
#include "routes/route_controller.h"
#include "routes/route_controller_collaborators.h"
#include "routes/vehicle_hit_test.h"

namespace quorvale::game {

class GameController;

// The game controller's speed, pause and save switches as the vehicles read them.
class GameRouteState final : public routes::RouteGameState {
 public:
  explicit GameRouteState(const GameController& game) : _game(game) {}
  float GameSpeed() const override;
  bool IsPause() const override;
  bool DisableSave() const override;
  int32_t ProfileLevel() const override;

 private:
  const GameController& _game;
};

// What the route controller reports to, as the main scene holds it: stand-ins for the screens, alerts, tutorial and
// analytics until those exist, the currency gate on the player's Banks, and the vehicle hit test on the map camera.
struct RouteParts {
  RouteParts(const GameController& game, economy::GlobalResource& banks, const platform::Camera& camera, uint64_t seed)
      : state(game), hardCurrency(banks), hitTest(camera), random(seed) {}

  GameRouteState state;
  routes::RecordingRouteAnalytics analytics;
  routes::RecordingRouteAlerts alerts;
  routes::RecordingRouteScreens screens;
  routes::RecordingRouteTutorial tutorial;
  routes::BanksHardCurrency hardCurrency;
  routes::NearestVehicleHitTest hitTest;
  Random random;
};

}  // namespace quorvale::game
