#pragma once

#include "platform/runtime/map_camera.h"

namespace quorvale::app {

// A point in the window's drawing pixels: origin top left, y down, as SDL draws.
struct PixelPoint {
  float x = 0.0F;
  float y = 0.0F;
};

// The map camera as the window sees it. The game reads and writes the platform camera (orthographic size, pan target
// and permissions); this keeps where the camera really is, eases it towards the pan target, applies the player's
// drags and zooms within the permissions, and hands the camera the scale and origin that turn the game's screen
// points into world positions. The game's screen points are drawing pixels with y measured up from the bottom.
class MapView {
 public:
  static constexpr float MIN_ORTHOGRAPHIC_SIZE = 2.5F;
  // The zoom-out limit until the open area asks for more.
  static constexpr float MAX_ORTHOGRAPHIC_SIZE = 16.0F;
  // However large the open area grows, the hexes stay a few pixels wide.
  static constexpr float FARTHEST_ORTHOGRAPHIC_SIZE = 64.0F;
  // How quickly the camera closes on a new pan target: the distance left shrinks by e every 1/rate seconds.
  static constexpr float PAN_EASE_RATE = 6.0F;

  explicit MapView(platform::MapCamera& camera) : _camera(camera) {}

  // The drawing area in pixels; a window resize or a move to another display changes it.
  void SetViewport(float width, float height);
  float ViewportWidth() const { return _width; }
  float ViewportHeight() const { return _height; }

  // Puts the camera on a world position at once, pan target included.
  void JumpTo(float x, float y);
  float CentreX() const { return _centreX; }
  float CentreY() const { return _centreY; }

  // Sets the pan target, which the camera then eases to; false when panning is not allowed.
  bool PanTo(float x, float y);

  // One frame: eases towards the pan target and brings the platform camera's scale and origin up to date.
  void Update(float deltaTime);

  // The player dragged the map by a pixel distance; false when panning is not allowed.
  bool Drag(float dx, float dy);
  // Multiplies the orthographic size by 1 / factor, keeping the world point under `at` where it is; false when
  // zooming is not allowed. Clamped to the sizes above.
  bool Zoom(float factor, PixelPoint at);

  // Lets the player zoom out until the world box (left, bottom, right, top) fits the viewport whole, never less
  // far than MAX_ORTHOGRAPHIC_SIZE; a camera already further out is brought in at the next update.
  void FitZoomOutLimit(float left, float bottom, float right, float top);
  float ZoomOutLimit() const { return _maxSize; }

  float PixelsPerUnit() const;
  PixelPoint WorldToPixel(float x, float y) const;
  void PixelToWorld(PixelPoint pixel, float& x, float& y) const;
  // What the game reads as the pointer's screen point.
  platform::ScreenPoint PixelToScreen(PixelPoint pixel) const { return {pixel.x, _height - pixel.y}; }

  // The world box in view: left, bottom, right, top.
  struct Box {
    float left, bottom, right, top;
  };
  Box VisibleWorld() const;

 private:
  void SyncCamera();

  platform::MapCamera& _camera;
  float _width = 1280.0F;
  float _height = 720.0F;
  float _centreX = 0.0F;
  float _centreY = 0.0F;
  float _maxSize = MAX_ORTHOGRAPHIC_SIZE;
};

}  // namespace quorvale::app
