/*
 * Draws small pictures as lines, arcs and filled shapes on an ImGui draw list. Points and stroke
 * widths are fractions of the radius measured from the given centre or foot, so a picture keeps
 * its proportions at any size. The y axis grows downwards, so a minus on y means higher on the
 * screen. Shapes drawn later cover earlier ones, which several icons use to build their form, so
 * the order of the calls matters. The functions keep no state between calls.
 */
#include "app/icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvale::app {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

}  // namespace

void IconTick(ImDrawList* d, ImVec2 c, float r, ImU32 colour, float fill) {
  const ImVec2 a{c.x - r * 0.55F, c.y + r * 0.02F};
  const ImVec2 b{c.x - r * 0.15F, c.y + r * 0.42F};
  const ImVec2 e{c.x + r * 0.6F, c.y - r * 0.45F};
  // Clamped so that a fill outside 0 to 1 can't carry the stroke past its ends.
  const float t = std::clamp(fill, 0.0F, 1.0F);
  // The stroke grows along its two legs as the fill rises.
  if (t <= 0.4F) {
    const float k = t / 0.4F;
    d->AddLine(a, V(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k), colour, r * 0.28F);
    return;
  }
  // The first 0.4 of the fill makes the short leg and the other 0.6 the long one. A fill of 0.7
  // gives k = 0.5: the short leg whole and half of the long one. At exactly 0.4 the short leg is
  // complete, so the stroke passes the corner without a jump.
  const float k = (t - 0.4F) / 0.6F;
  const ImVec2 points[] = {a, b, V(b.x + (e.x - b.x) * k, b.y + (e.y - b.y) * k)};
  d->AddPolyline(points, 3, colour, 0, r * 0.28F);
}

void IconUndo(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  const float thickness = r * 0.28F;
  // Three quarters of a circle from the top round the right side, then an arrow head pointing left at the top.
  d->PathArcTo(V(c.x, c.y + r * 0.1F), r * 0.75F, -1.57F, 2.36F, 20);
  d->PathStroke(colour, 0, thickness);
  // The tip is level with the top of the arc: the arc's centre is 0.1 r below c and its radius
  // 0.75 r, which puts its top 0.65 r above c.
  const ImVec2 tip{c.x - r * 0.55F, c.y - r * 0.65F};
  d->AddTriangleFilled(tip, V(c.x + r * 0.1F, c.y - r * 1.1F), V(c.x + r * 0.1F, c.y - r * 0.2F), colour);
}

void IconCross(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddLine(V(c.x - r * 0.45F, c.y - r * 0.45F), V(c.x + r * 0.45F, c.y + r * 0.45F), colour, r * 0.26F);
  d->AddLine(V(c.x + r * 0.45F, c.y - r * 0.45F), V(c.x - r * 0.45F, c.y + r * 0.45F), colour, r * 0.26F);
}

void IconArrowUp(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddTriangleFilled(V(c.x, c.y - r * 0.7F), V(c.x + r * 0.6F, c.y), V(c.x - r * 0.6F, c.y), colour);
  // The shaft begins 0.05 r inside the head, so no seam shows between them.
  d->AddRectFilled(V(c.x - r * 0.25F, c.y - r * 0.05F), V(c.x + r * 0.25F, c.y + r * 0.65F), colour);
}

// The mirror of IconArrowUp about the horizontal line through c; change the two together.
void IconArrowDown(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddTriangleFilled(V(c.x - r * 0.6F, c.y), V(c.x + r * 0.6F, c.y), V(c.x, c.y + r * 0.7F), colour);
  d->AddRectFilled(V(c.x - r * 0.25F, c.y - r * 0.65F), V(c.x + r * 0.25F, c.y + r * 0.05F), colour);
}

// Two slivers, one pointing up and one down, overlap in the band within 0.1 r of the centre, which
// makes the bolt's kink.
void IconLightning(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddTriangleFilled(V(c.x + r * 0.2F, c.y - r * 0.8F), V(c.x - r * 0.45F, c.y + r * 0.1F),
                       V(c.x + r * 0.1F, c.y + r * 0.1F), colour);
  d->AddTriangleFilled(V(c.x - r * 0.1F, c.y - r * 0.1F), V(c.x + r * 0.45F, c.y - r * 0.1F),
                       V(c.x - r * 0.2F, c.y + r * 0.8F), colour);
}

void IconLock(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddRectFilled(V(c.x - r * 0.5F, c.y - r * 0.05F), V(c.x + r * 0.5F, c.y + r * 0.65F), colour, r * 0.12F);
  // With y downwards, the angles from PI to 2 PI run over the upper half of the circle, from left
  // to right: the shackle.
  d->PathArcTo(V(c.x, c.y - r * 0.1F), r * 0.32F, PI, 2.0F * PI, 12);
  d->PathStroke(colour, 0, r * 0.16F);
}

void IconStar(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    // Even points lie on the outer circle and odd ones on the inner, 36 degrees apart. The quarter
    // turn taken off first puts point 0 straight up.
    const float radius = i % 2 == 0 ? r * 0.75F : r * 0.32F;
    const float angle = -PI * 0.5F + static_cast<float>(i) * PI / 5.0F;
    points[i] = V(c.x + std::cos(angle) * radius, c.y + std::sin(angle) * radius);
  }
  for (int i = 0; i < 10; ++i) {
    // A star isn't convex, so it is filled as a fan of triangles from the centre. The modulo joins
    // point 9 back to point 0.
    d->AddTriangleFilled(c, points[i], points[(i + 1) % 10], colour);
  }
}

// The load box and the lower cab share a bottom edge at 0.25 r. The wheels reach up to 0.2 r, so
// they overlap the body and don't hang loose below it.
void IconVehicle(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddRectFilled(V(c.x - r * 0.7F, c.y - r * 0.35F), V(c.x + r * 0.2F, c.y + r * 0.25F), colour, r * 0.08F);
  d->AddRectFilled(V(c.x + r * 0.2F, c.y - r * 0.15F), V(c.x + r * 0.7F, c.y + r * 0.25F), colour, r * 0.08F);
  d->AddCircleFilled(V(c.x - r * 0.4F, c.y + r * 0.38F), r * 0.18F, colour);
  d->AddCircleFilled(V(c.x + r * 0.4F, c.y + r * 0.38F), r * 0.18F, colour);
}

void IconCompass(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddCircle(c, r * 0.7F, colour, 20, r * 0.14F);
  d->AddTriangleFilled(V(c.x, c.y - r * 0.5F), V(c.x + r * 0.18F, c.y), V(c.x - r * 0.18F, c.y), colour);
  // The lower half of the needle is drawn fainter, so the two ends can be told apart in a single
  // colour.
  d->AddTriangleFilled(V(c.x - r * 0.18F, c.y), V(c.x + r * 0.18F, c.y), V(c.x, c.y + r * 0.5F),
                       WithAlpha(colour, 0.5F));
}

void IconCrown(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  // The bottom of the band; the three spikes stand on its upper edge, 0.2 r higher, and overlap
  // one another at their feet.
  const float base = c.y + r * 0.4F;
  d->AddRectFilled(V(c.x - r * 0.6F, base - r * 0.2F), V(c.x + r * 0.6F, base), colour);
  d->AddTriangleFilled(V(c.x - r * 0.6F, base - r * 0.2F), V(c.x - r * 0.6F, c.y - r * 0.5F),
                       V(c.x - r * 0.15F, base - r * 0.2F), colour);
  d->AddTriangleFilled(V(c.x - r * 0.3F, base - r * 0.2F), V(c.x, c.y - r * 0.65F), V(c.x + r * 0.3F, base - r * 0.2F),
                       colour);
  d->AddTriangleFilled(V(c.x + r * 0.15F, base - r * 0.2F), V(c.x + r * 0.6F, c.y - r * 0.5F),
                       V(c.x + r * 0.6F, base - r * 0.2F), colour);
}

void IconClock(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddCircle(c, r * 0.65F, colour, 20, r * 0.14F);
  // The longer hand points up and the shorter to the right: three o'clock.
  d->AddLine(c, V(c.x, c.y - r * 0.42F), colour, r * 0.14F);
  d->AddLine(c, V(c.x + r * 0.32F, c.y), colour, r * 0.14F);
}

void IconInfinity(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  // The centres are 0.64 r apart and the radii add up to 0.6 r. The stroke of 0.14 r bridges the
  // gap of 0.04 r, so the rings touch.
  d->AddCircle(V(c.x - r * 0.32F, c.y), r * 0.3F, colour, 16, r * 0.14F);
  d->AddCircle(V(c.x + r * 0.32F, c.y), r * 0.3F, colour, 16, r * 0.14F);
}

void IconGear(ImDrawList* d, ImVec2 c, float r, ImU32 colour, ImU32 hole) {
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * PI / 4.0F;
    const ImVec2 tip{c.x + std::cos(angle) * r * 0.7F, c.y + std::sin(angle) * r * 0.7F};
    // The eight teeth are thick spokes from the centre, 45 degrees apart; the disc drawn next
    // hides all but their ends.
    d->AddLine(c, tip, colour, r * 0.3F);
  }
  d->AddCircleFilled(c, r * 0.5F, colour, 20);
  // Nothing is cut out: the hole is a disc painted last, so its colour must match what lies behind
  // the gear.
  d->AddCircleFilled(c, r * 0.2F, hole, 12);
}

void IconRoad(ImDrawList* d, ImVec2 c, float r, ImU32 colour, ImU32 line) {
  // The corners run clockwise on the screen, as ImGui expects of a filled convex shape for its
  // smoothed edge.
  const ImVec2 quad[] = {V(c.x - r * 0.25F, c.y - r * 0.7F), V(c.x + r * 0.25F, c.y - r * 0.7F),
                         V(c.x + r * 0.65F, c.y + r * 0.7F), V(c.x - r * 0.65F, c.y + r * 0.7F)};
  d->AddConvexPolyFilled(quad, 4, colour);
  for (int i = 0; i < 3; ++i) {
    // The dashes start at -0.55, -0.1 and 0.35 r and are 0.25 r long, so the last ends at 0.6 r,
    // inside the road's lower edge at 0.7 r.
    const float y = c.y - r * 0.55F + static_cast<float>(i) * r * 0.45F;
    d->AddLine(V(c.x, y), V(c.x, y + r * 0.25F), line, r * 0.1F);
  }
}

void IconRoutes(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  // The two inner control points pull the curve into an S between the stops at its ends.
  d->AddBezierCubic(V(c.x - r * 0.55F, c.y + r * 0.45F), V(c.x - r * 0.1F, c.y + r * 0.5F),
                    V(c.x + r * 0.1F, c.y - r * 0.5F), V(c.x + r * 0.55F, c.y - r * 0.45F), colour, r * 0.14F);
  d->AddCircleFilled(V(c.x - r * 0.55F, c.y + r * 0.45F), r * 0.2F, colour);
  d->AddCircleFilled(V(c.x + r * 0.55F, c.y - r * 0.45F), r * 0.2F, colour);
}

void IconBin(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddRectFilled(V(c.x - r * 0.55F, c.y - r * 0.55F), V(c.x + r * 0.55F, c.y - r * 0.4F), colour, r * 0.05F);
  d->AddRectFilled(V(c.x - r * 0.18F, c.y - r * 0.7F), V(c.x + r * 0.18F, c.y - r * 0.55F), colour);
  // The body starts 0.1 r below the lid, and that gap keeps the two apart in one colour. Its
  // corners run clockwise, as for the road.
  const ImVec2 body[] = {V(c.x - r * 0.45F, c.y - r * 0.3F), V(c.x + r * 0.45F, c.y - r * 0.3F),
                         V(c.x + r * 0.35F, c.y + r * 0.65F), V(c.x - r * 0.35F, c.y + r * 0.65F)};
  d->AddConvexPolyFilled(body, 4, colour);
}

// The lift moves the pole and flag but not the ring, which goes on marking the cell. The pole
// stays 1.9 r long at any lift.
void StartMarker(ImDrawList* d, ImVec2 foot, float r, float lift) {
  d->AddCircleFilled(foot, r * 0.55F, SHADOW, 20);
  d->AddCircle(foot, r * 0.55F, GREEN, 20, r * 0.14F);
  const ImVec2 top{foot.x, foot.y - r * 1.9F - lift};
  d->AddLine(V(foot.x, foot.y - lift), top, WHITE, r * 0.16F);
  d->AddTriangleFilled(top, V(top.x + r * 1.1F, top.y + r * 0.4F), V(top.x, top.y + r * 0.8F), GREEN);
  d->AddTriangle(top, V(top.x + r * 1.1F, top.y + r * 0.4F), V(top.x, top.y + r * 0.8F), WHITE, r * 0.08F);
}

void TargetMarker(ImDrawList* d, ImVec2 foot, float r, float lift) {
  d->AddCircleFilled(foot, r * 0.55F, SHADOW, 20);
  const ImVec2 head{foot.x, foot.y - r * 1.5F - lift};
  // The triangle's upper edge lies 0.3 r below the head's centre and reaches 0.6 r to each side.
  // The head, of radius 0.7 r, is about 0.63 r wide on each side there, so it covers the corners
  // and the pin has a smooth outline.
  d->AddTriangleFilled(V(foot.x, foot.y - lift), V(head.x - r * 0.6F, head.y + r * 0.3F),
                       V(head.x + r * 0.6F, head.y + r * 0.3F), ORANGE);
  d->AddCircleFilled(head, r * 0.7F, ORANGE, 24);
  d->AddCircle(head, r * 0.7F, WHITE, 24, r * 0.1F);
  d->AddCircleFilled(head, r * 0.28F, WHITE, 16);
}

}  // namespace quorvale::app
