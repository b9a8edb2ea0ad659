#pragma once

namespace quorvale::platform {

// Pointer input as the face reports it: press, hold, release, position, focus. Its operations arrive with the features that use them.
class Input {
 public:
  virtual ~Input() = default;
};

}  // namespace quorvale::platform
