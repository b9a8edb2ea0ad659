#pragma once

#include <vector>

#include "app/map_draw_list.h"
#include "app/shape_painter.h"

struct SDL_Renderer;

namespace quorvale::app {

class ArtLibrary;

// Draws a frame's draw list with the renderer; labels are left to the interface layer, which draws text.
class MapRenderer {
 public:
  static constexpr DrawColor BACKGROUND{86, 132, 66, 255};

  MapRenderer(SDL_Renderer* renderer, ArtLibrary& art) : _renderer(renderer), _art(art), _painter(renderer) {}

  // In grey, the background between the hexes is grey too (the items carry their own grey).
  void Draw(const std::vector<DrawItem>& items, bool grey = false);

 private:
  void DrawImage(const DrawItem& item);
  void DrawLamp(const DrawItem& item);

  SDL_Renderer* _renderer;
  ArtLibrary& _art;
  ShapePainter _painter;
};

}  // namespace quorvale::app
