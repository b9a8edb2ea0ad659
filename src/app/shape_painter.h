#pragma once

#include <cstdint>
#include <vector>

#include "app/map_draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace quorvale::app {

// Flat shapes through the renderer's triangle drawing, gathered and sent in one call per Flush: ground, roads, lamps
// and placeholders are all drawn this way.
class ShapePainter {
 public:
  explicit ShapePainter(SDL_Renderer* renderer) : _renderer(renderer) {}

  void Polygon(const PixelPoint* points, int count, DrawColor color);
  void Line(PixelPoint from, PixelPoint to, float width, DrawColor color);
  void Disc(PixelPoint centre, float radius, DrawColor color, int segments = 20);
  // A pointy-top hex `width` wide and `height` tall.
  void Hex(PixelPoint centre, float width, float height, DrawColor color);
  // Sends what was gathered; also called before anything else is drawn, to keep the order.
  void Flush();

 private:
  void Add(PixelPoint point, DrawColor color);

  SDL_Renderer* _renderer;
  std::vector<float> _xy;
  std::vector<uint8_t> _colors;
  std::vector<int> _indices;
};

}  // namespace quorvale::app
