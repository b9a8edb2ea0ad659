/*
 * Answers the speed, pause and save-disabled queries by asking the game controller on each call.
 */
#include "game/route_parts.h"

#include "game/game_controller.h"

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

}  // namespace quorvale::game
