#pragma once

#include <vector>

#include "platform/runtime/map_camera.h"

namespace quorvale::platform::testing {

// The map camera, keeping every pan target it was given.
class FakeCamera final : public MapCamera {
 public:
  void SetPanTarget(Vec3 target) override {
    MapCamera::SetPanTarget(target);
    panTargets.push_back(target);
  }

  std::vector<Vec3> panTargets;
};

}  // namespace quorvale::platform::testing
