#pragma once

#include "platform/game_services.h"

namespace quorvale::platform {

// A desktop has no platform sign-in, so the player id is empty and the game falls back to its stored device id.
class DesktopGameServices : public GameServices {
 public:
  std::string PlayerId() const override;
};

}  // namespace quorvale::platform
