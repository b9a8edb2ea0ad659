#include "app/map_view.h"

#include <algorithm>
#include <cmath>

namespace quorvale::app {

void MapView::SetViewport(float width, float height) {
  _width = std::max(width, 1.0F);
  _height = std::max(height, 1.0F);
  SyncCamera();
}

void MapView::JumpTo(float x, float y) {
  _centreX = x;
  _centreY = y;
  _camera.panTarget = {x, y, _camera.panTarget[2]};
  SyncCamera();
}

void MapView::Update(float deltaTime) {
  const auto target = _camera.PanTarget();
  const float keep = std::exp(-PAN_EASE_RATE * std::max(deltaTime, 0.0F));
  _centreX = target[0] + (_centreX - target[0]) * keep;
  _centreY = target[1] + (_centreY - target[1]) * keep;
  // Close enough to stop drifting by fractions of a pixel.
  if (std::abs(_centreX - target[0]) < 1.0e-4F && std::abs(_centreY - target[1]) < 1.0e-4F) {
    _centreX = target[0];
    _centreY = target[1];
  }
  _camera.orthographicSize = std::clamp(_camera.orthographicSize, MIN_ORTHOGRAPHIC_SIZE, _maxSize);
  SyncCamera();
}

bool MapView::PanTo(float x, float y) {
  if (!_camera.PanAllowed()) {
    return false;
  }
  _camera.panTarget = {x, y, _camera.panTarget[2]};
  return true;
}

bool MapView::Drag(float dx, float dy) {
  if (!_camera.PanAllowed()) {
    return false;
  }
  const float ppu = PixelsPerUnit();
  // The map follows the finger: dragging right moves the camera left; pixel y grows downwards, world y upwards.
  _centreX -= dx / ppu;
  _centreY += dy / ppu;
  _camera.panTarget = {_centreX, _centreY, _camera.panTarget[2]};
  SyncCamera();
  return true;
}

bool MapView::Zoom(float factor, PixelPoint at) {
  if (!_camera.ZoomAllowed() || !(factor > 0.0F) || !std::isfinite(factor)) {
    return false;
  }
  float beforeX = 0.0F;
  float beforeY = 0.0F;
  PixelToWorld(at, beforeX, beforeY);
  _camera.orthographicSize = std::clamp(_camera.orthographicSize / factor, MIN_ORTHOGRAPHIC_SIZE, _maxSize);
  float afterX = 0.0F;
  float afterY = 0.0F;
  PixelToWorld(at, afterX, afterY);
  _centreX += beforeX - afterX;
  _centreY += beforeY - afterY;
  // A zoom towards the pointer also moves the camera: the pan target follows, or the ease would pull it back.
  _camera.panTarget = {_centreX, _centreY, _camera.panTarget[2]};
  SyncCamera();
  return true;
}

void MapView::FitZoomOutLimit(float left, float bottom, float right, float top) {
  // The orthographic size is half the view's height in world units; a wide box needs the height of its width.
  const float halfHeight = std::max(top - bottom, 0.0F) * 0.5F;
  const float halfWidth = std::max(right - left, 0.0F) * 0.5F * _height / _width;
  // A little room around the box, so its edge does not sit on the window's.
  const float size = std::max(halfHeight, halfWidth) * 1.04F;
  _maxSize =
      std::isfinite(size) ? std::clamp(size, MAX_ORTHOGRAPHIC_SIZE, FARTHEST_ORTHOGRAPHIC_SIZE) : MAX_ORTHOGRAPHIC_SIZE;
}

float MapView::PixelsPerUnit() const {
  const float size = std::clamp(_camera.orthographicSize, MIN_ORTHOGRAPHIC_SIZE, _maxSize);
  return _height / (2.0F * size);
}

PixelPoint MapView::WorldToPixel(float x, float y) const {
  const float ppu = PixelsPerUnit();
  return {(x - _centreX) * ppu + _width * 0.5F, _height * 0.5F - (y - _centreY) * ppu};
}

void MapView::PixelToWorld(PixelPoint pixel, float& x, float& y) const {
  const float ppu = PixelsPerUnit();
  x = _centreX + (pixel.x - _width * 0.5F) / ppu;
  y = _centreY + (_height * 0.5F - pixel.y) / ppu;
}

MapView::Box MapView::VisibleWorld() const {
  const float ppu = PixelsPerUnit();
  const float halfWidth = _width * 0.5F / ppu;
  const float halfHeight = _height * 0.5F / ppu;
  return {_centreX - halfWidth, _centreY - halfHeight, _centreX + halfWidth, _centreY + halfHeight};
}

void MapView::SyncCamera() {
  const float ppu = PixelsPerUnit();
  _camera.pixelsPerUnit = ppu;
  // The world position at the bottom-left corner, where the game's screen points start.
  _camera.origin = {_centreX - _width * 0.5F / ppu, _centreY - _height * 0.5F / ppu, 0.0F};
  _camera.screenSize = {_width, _height};
}

}  // namespace quorvale::app
