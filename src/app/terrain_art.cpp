/*
 * Draws one obstacle tile from flat polygons, lines and discs. Positions are given as fractions of
 * the cell and scaled to pixels by At, so one set of numbers serves every tile size. PaintTerrain
 * works from back to front: the ground hex, a band along each side that is not joined, then the
 * shapes of the kind. EdgeOfSide links a direction to the pair of hex corners the band is built
 * on.
 */
#include "app/terrain_art.h"

#include <cmath>
#include <limits>

#include "app/road_art.h"
#include "app/shape_painter.h"

namespace quorvale::app {

namespace {

struct TerrainStyle {
  DrawColor ground;
  // The band along a side facing other ground, and a thinner line inside it.
  DrawColor edge;
  DrawColor edgeLine;
  // How far the band reaches from the side towards the centre, as a fraction: 0 is the side
  // itself, 1 the centre.
  float edgeDepth;
};

// The values follow the field order of TerrainStyle, so a new field has to be added to all four
// returns in the same place. The last return serves every kind not named above it.
TerrainStyle StyleOf(const std::string& kind) {
  if (kind == "water") {
    return {{86, 158, 214, 255}, {226, 210, 160, 255}, {150, 200, 236, 255}, 0.24F};
  }
  if (kind == "rock") {
    return {{146, 140, 132, 255}, {118, 112, 106, 255}, {170, 164, 154, 255}, 0.14F};
  }
  if (kind == "forest") {
    return {{66, 124, 62, 255}, {104, 158, 84, 255}, {84, 140, 72, 255}, 0.18F};
  }
  return {{150, 120, 86, 255}, {126, 100, 72, 255}, {170, 140, 104, 255}, 0.12F};
}

// The fraction {0.30, 0.40} at a size of 200 becomes the pixel (60, 80).
PixelPoint At(PicturePoint point, float size) {
  return {point.x * size, point.y * size};
}

PixelPoint Lerp(PixelPoint a, PixelPoint b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void Waves(ShapePainter& painter, float size) {
  constexpr DrawColor LIGHT{170, 212, 240, 255};
  const float width = size * 0.03F;
  for (const PicturePoint start : {PicturePoint{0.30F, 0.40F}, PicturePoint{0.50F, 0.62F}}) {
    const PixelPoint a = At(start, size);
    const PixelPoint b{a.x + size * 0.10F, a.y - size * 0.04F};
    const PixelPoint c{a.x + size * 0.20F, a.y};
    painter.Line(a, b, width, LIGHT);
    painter.Line(b, c, width, LIGHT);
  }
}

void Boulders(ShapePainter& painter, float size) {
  constexpr DrawColor SHADE{104, 98, 92, 255};
  constexpr DrawColor FACE{188, 182, 172, 255};
  constexpr DrawColor TOP{212, 206, 196, 255};
  struct Boulder {
    PicturePoint centre;
    float radius;
  };
  for (const Boulder& boulder :
       {Boulder{{0.40F, 0.48F}, 0.20F}, Boulder{{0.64F, 0.60F}, 0.14F}, Boulder{{0.36F, 0.70F}, 0.10F}}) {
    const PixelPoint c = At(boulder.centre, size);
    const float r = boulder.radius * size;
    // The order of these five corners matters: the shadow and the top below pick them by index,
    // with 0 and 4 the ends of the bottom edge.
    const PixelPoint base[] = {{c.x - r, c.y + r * 0.5F},
                               {c.x - r * 0.6F, c.y - r * 0.6F},
                               {c.x + r * 0.2F, c.y - r},
                               {c.x + r, c.y - r * 0.2F},
                               {c.x + r * 0.8F, c.y + r * 0.6F}};
    // A strip a quarter radius deep that hangs from the bottom edge.
    const PixelPoint shadow[] = {
        base[0], base[4], {base[4].x, base[4].y + r * 0.25F}, {base[0].x, base[0].y + r * 0.25F}};
    painter.Polygon(shadow, 4, SHADE);
    painter.Polygon(base, 5, FACE);
    const PixelPoint top[] = {base[1], base[2], base[3], c};
    painter.Polygon(top, 4, TOP);
  }
}

void Trees(ShapePainter& painter, float size) {
  constexpr DrawColor TRUNK{104, 76, 50, 255};
  constexpr DrawColor CROWN{44, 98, 48, 255};
  constexpr DrawColor LIGHT{92, 150, 74, 255};
  struct Tree {
    PicturePoint foot;
    float radius;
  };
  for (const Tree& tree : {Tree{{0.34F, 0.62F}, 0.15F}, Tree{{0.64F, 0.54F}, 0.17F}, Tree{{0.50F, 0.80F}, 0.13F}}) {
    const PixelPoint foot = At(tree.foot, size);
    const float r = tree.radius * size;
    // The trunk is one radius long and the crown's centre sits 1.5 radii above the foot, so the
    // crown, drawn later, hides the trunk's upper half.
    painter.Line(foot, {foot.x, foot.y - r}, r * 0.35F, TRUNK);
    const PixelPoint crown{foot.x, foot.y - r * 1.5F};
    painter.Disc(crown, r, CROWN, 18);
    painter.Disc({crown.x - r * 0.3F, crown.y - r * 0.3F}, r * 0.45F, LIGHT, 12);
  }
}

}  // namespace

// Finds the edge whose midpoint lies nearest to the end of the road arm for this direction, so no
// table has to match corner numbers to directions. Squared distances are enough, as they are only
// compared with each other.
HexEdge EdgeOfSide(int side) {
  const std::array<PicturePoint, 6> corners = HexCorners();
  const PicturePoint middle = RoadArmEnd(side);
  HexEdge best;
  float nearest = std::numeric_limits<float>::max();
  for (int i = 0; i < 6; ++i) {
    const PicturePoint a = corners[static_cast<std::size_t>(i)];
    const PicturePoint b = corners[static_cast<std::size_t>((i + 1) % 6)];
    const float dx = (a.x + b.x) * 0.5F - middle.x;
    const float dy = (a.y + b.y) * 0.5F - middle.y;
    const float distance = dx * dx + dy * dy;
    if (distance < nearest) {
      nearest = distance;
      // The remainder closes the ring: edge 5 runs from corner 5 back to corner 0.
      best = {i, (i + 1) % 6};
    }
  }
  return best;
}

void PaintTerrain(ShapePainter& painter, const economy::TerrainTileName& name, float size) {
  const TerrainStyle style = StyleOf(name.kind);
  const PixelPoint centre{size * 0.5F, size * 0.5F};
  // The whole cell, so that neighbouring tiles of one kind close up without the ground's grid between them.
  painter.Hex(centre, size, size, style.ground);
  const std::array<PicturePoint, 6> corners = HexCorners();
  for (int side = 0; side < 6; ++side) {
    if (name.joined[static_cast<std::size_t>(side)]) {
      continue;
    }
    const HexEdge edge = EdgeOfSide(side);
    const PixelPoint a = At(corners[static_cast<std::size_t>(edge.from)], size);
    const PixelPoint b = At(corners[static_cast<std::size_t>(edge.to)], size);
    // The inner corners lie on the lines from the outer corners to the centre, so the bands of two
    // neighbouring open sides meet without a gap. For water, a corner 100 pixels from the centre
    // has its inner corner 76 pixels from it.
    const PixelPoint band[] = {a, b, Lerp(b, centre, style.edgeDepth), Lerp(a, centre, style.edgeDepth)};
    painter.Polygon(band, 4, style.edge);
    painter.Line(Lerp(a, centre, style.edgeDepth), Lerp(b, centre, style.edgeDepth), size * 0.025F, style.edgeLine);
  }
  if (name.kind == "water") {
    Waves(painter, size);
  } else if (name.kind == "rock") {
    Boulders(painter, size);
  } else if (name.kind == "forest") {
    Trees(painter, size);
  }
}

}  // namespace quorvale::app
