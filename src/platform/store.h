#pragma once

namespace quorvale::platform {

// The platform store for in-app purchases. Its operations arrive with the features that use them.
class Store {
 public:
  virtual ~Store() = default;
};

}  // namespace quorvale::platform
