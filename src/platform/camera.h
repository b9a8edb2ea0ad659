#pragma once

namespace quorvale::platform {

// The map camera: orthographic size, pan and zoom with permissions. Its operations arrive with the features that use them.
class Camera {
 public:
  virtual ~Camera() = default;
};

}  // namespace quorvale::platform
