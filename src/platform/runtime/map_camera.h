#pragma once

#include "platform/camera.h"

namespace quorvale::platform {

// The map camera's state: orthographic size, pan target and the player's pan and zoom permissions. The screen maps to
// the map plane scaled by `pixelsPerUnit` around `origin` (screen y grows upwards, as the world's does); a renderer
// keeps both in step with what it draws.
class MapCamera : public Camera {
 public:
  float OrthographicSize() const override { return orthographicSize; }
  void SetOrthographicSize(float size) override { orthographicSize = size; }
  Vec3 PanTarget() const override { return panTarget; }
  void SetPanTarget(Vec3 target) override { panTarget = target; }
  bool PanAllowed() const override { return panAllowed; }
  void SetPanAllowed(bool allowed) override { panAllowed = allowed; }
  bool ZoomAllowed() const override { return zoomAllowed; }
  void SetZoomAllowed(bool allowed) override { zoomAllowed = allowed; }
  Vec3 ScreenToWorld(ScreenPoint point) const override {
    return {origin[0] + point.x / pixelsPerUnit, origin[1] + point.y / pixelsPerUnit, 0.0f};
  }
  // The screen point over a world position, the inverse of ScreenToWorld.
  ScreenPoint WorldToScreen(Vec3 world) const {
    return {(world[0] - origin[0]) * pixelsPerUnit, (world[1] - origin[1]) * pixelsPerUnit};
  }

  // Nobody draws a camera without a screen size: everything counts as in view, at the centre.
  std::array<float, 2> WorldToViewport(Vec3 world) const override {
    if (screenSize[0] <= 0.0f || screenSize[1] <= 0.0f) {
      return {0.5f, 0.5f};
    }
    const ScreenPoint screen = WorldToScreen(world);
    return {screen.x / screenSize[0], screen.y / screenSize[1]};
  }
  std::array<float, 2> ScreenSize() const override { return screenSize; }

  float orthographicSize = 5.0f;
  Vec3 panTarget{};
  bool panAllowed = true;
  bool zoomAllowed = true;
  float pixelsPerUnit = 1.0f;
  Vec3 origin{};
  std::array<float, 2> screenSize{};
};

}  // namespace quorvale::platform
