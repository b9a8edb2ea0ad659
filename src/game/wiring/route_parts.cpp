/*
 * Each getter asks the game controller when called and keeps no copy, so a change there shows at
 * the next read.
 */
#include "game/wiring/route_parts.h"

#include "game/save/game_controller.h"
#include "progression/profile.h"

namespace quorvale::game {

float GameRouteState::GameSpeed() const {
  return _game.GameSpeed();
}

bool GameRouteState::IsPause() const {
  return _game.IsPause();
}

bool GameRouteState::DisableSave() const {
  return _game.DisableSave();
}

int32_t GameRouteState::ProfileLevel() const {
  return _game.GetProfile().Level();
}

}  // namespace quorvale::game
