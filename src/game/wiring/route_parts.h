#pragma once

#include <memory>

#include "base/random.h"
#include "routes/route_controller.h"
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

// What the route controller reads besides the services and the screens: the game's switches, the vehicle hit test on
// the map camera and the random source of resumed vehicles.
struct RouteParts {
  RouteParts(const GameController& game, const platform::Camera& camera, uint64_t seed)
      : state(game), hitTest(camera), random(seed) {}

  GameRouteState state;
  routes::NearestVehicleHitTest hitTest;
  Random random;
};

}  // namespace quorvale::game
