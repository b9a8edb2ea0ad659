/*
 * Turns flat shapes into coloured triangles, gathered in three shared arrays until Flush hands
 * them to SDL in one call and empties them. Line, Disc and Hex only work out corner points;
 * Polygon appends these as vertices and indices. Triangles are drawn in the order gathered, so
 * later shapes cover earlier ones.
 */
#include "app/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL.h>

namespace quorvale::app {

void ShapePainter::Add(PixelPoint point, DrawColor color) {
  _xy.push_back(point.x);
  _xy.push_back(point.y);
  _colors.insert(_colors.end(), {color.r, color.g, color.b, color.a});
}

void ShapePainter::Polygon(const PixelPoint* points, int count, DrawColor color) {
  if (count < 3) {
    return;
  }
  // Two floats make one vertex, so with 8 floats stored the new shape's indices start at 4.
  const int first = static_cast<int>(_xy.size() / 2);
  for (int i = 0; i < count; ++i) {
    Add(points[i], color);
  }
  // A fan: every shape drawn here is convex.
  for (int i = 1; i + 1 < count; ++i) {
    // Four points give the triangles 0-1-2 and 0-2-3, both offset by `first`.
    _indices.insert(_indices.end(), {first, first + i, first + i + 1});
  }
}

void ShapePainter::Line(PixelPoint from, PixelPoint to, float width, DrawColor color) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A zero length would divide by zero below.
  if (length <= 0.0F) {
    return;
  }
  // The normal scaled to half the width: from (0,0) to (10,0) at width 4 it is (0,2), so the
  // corners lie at y = 2 and y = -2.
  const float nx = -dy / length * width * 0.5F;
  const float ny = dx / length * width * 0.5F;
  const PixelPoint quad[] = {
      {from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}};
  Polygon(quad, 4, color);
}

void ShapePainter::Disc(PixelPoint centre, float radius, DrawColor color, int segments) {
  constexpr int MAX_SEGMENTS = 64;
  // The upper bound keeps the loop inside `points`.
  segments = std::clamp(segments, 6, MAX_SEGMENTS);
  PixelPoint points[MAX_SEGMENTS];
  for (int i = 0; i < segments; ++i) {
    const float angle = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    points[i] = {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  }
  Polygon(points, segments, color);
}

void ShapePainter::Hex(PixelPoint centre, float width, float height, DrawColor color) {
  const float w = width * 0.5F;
  const float h = height * 0.5F;
  const PixelPoint points[] = {
      {centre.x, centre.y - h}, {centre.x + w, centre.y - h * 0.5F}, {centre.x + w, centre.y + h * 0.5F},
      {centre.x, centre.y + h}, {centre.x - w, centre.y + h * 0.5F}, {centre.x - w, centre.y - h * 0.5F}};
  Polygon(points, 6, color);
}

void ShapePainter::Flush() {
  if (!_indices.empty()) {
    SDL_RenderGeometryRaw(_renderer, nullptr, _xy.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(_colors.data()), 4, nullptr, 0,
                          static_cast<int>(_xy.size() / 2), _indices.data(), static_cast<int>(_indices.size()), 4);
  }
  // All three are emptied together, because the next batch counts its indices from 0 again.
  _xy.clear();
  _colors.clear();
  _indices.clear();
}

}  // namespace quorvale::app
