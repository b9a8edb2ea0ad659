#pragma once

#include <string>

namespace quorvale::platform {

// The platform's game-services sign-in. A platform without one gives an empty player id.
class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual std::string PlayerId() const = 0;
};

}  // namespace quorvale::platform
