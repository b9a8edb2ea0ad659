/*
 * Supplies the desktop's player id, a constant with no lookup behind it.
 */
#include "platform/sdl/desktop_game_services.h"

namespace quorvale::platform {

std::string DesktopGameServices::PlayerId() const {
  return "";
}

}  // namespace quorvale::platform
