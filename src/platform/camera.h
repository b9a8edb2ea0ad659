#pragma once

#include <array>

#include "platform/input.h"

namespace quorvale::platform {

// The map camera with its pan-and-zoom facility. The facility moves the camera towards the pan target by itself;
// the permissions say whether the player's drags and pinches may pan or zoom it.
class Camera {
 public:
  using Vec3 = std::array<float, 3>;

  virtual ~Camera() = default;
  virtual float OrthographicSize() const = 0;
  virtual void SetOrthographicSize(float size) = 0;
  virtual Vec3 PanTarget() const = 0;
  virtual void SetPanTarget(Vec3 target) = 0;
  virtual bool PanAllowed() const = 0;
  virtual void SetPanAllowed(bool allowed) = 0;
  virtual bool ZoomAllowed() const = 0;
  virtual void SetZoomAllowed(bool allowed) = 0;
  // The world position under a screen point, on the map plane (z = 0).
  virtual Vec3 ScreenToWorld(ScreenPoint point) const = 0;
  // Where a world position falls on the screen, 0 to 1 from the left and from the bottom; outside that range it is
  // off screen.
  virtual std::array<float, 2> WorldToViewport(Vec3 world) const = 0;
  // The screen's size in the units of its screen points.
  virtual std::array<float, 2> ScreenSize() const = 0;
};

}  // namespace quorvale::platform
