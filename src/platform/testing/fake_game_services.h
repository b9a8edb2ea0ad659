/*
 * Answers the player id query from a public string that a test sets, empty at first.
 */
#pragma once

#include <string>

#include "platform/game_services.h"

namespace quorvale::platform::testing {

class FakeGameServices : public GameServices {
 public:
  std::string PlayerId() const override { return playerId; }

  std::string playerId;
};

}  // namespace quorvale::platform::testing
