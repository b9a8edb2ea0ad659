#pragma once

#include "economy/terrain_tiles.h"

namespace quorvale::app {

class ShapePainter;

// Draws an obstacle tile's picture into a square `size` pixels wide, the hex filling it as road tiles do: the
// kind's ground, its edge on every side facing other ground, and a few flat shapes (waves, boulders, tree crowns)
// in the style of the buildings' pictures. An unknown kind is drawn as bare earth.
void PaintTerrain(ShapePainter& painter, const economy::TerrainTileName& name, float size);

// The corner indices (of HexCorners) at either end of the edge facing direction `side`.
struct HexEdge {
  int from = 0;
  int to = 0;
};
HexEdge EdgeOfSide(int side);

}  // namespace quorvale::app
