/*
 * Paints the veil and the label of each territory in the frame onto the background draw list,
 * behind the ImGui windows. Overlay fills and outlines the territory's shape, then measures the
 * label's texts, sizes a card round them and fills it from top to bottom with icons, titles and a
 * padlock beside the level text. The height formula and the steps of y while drawing describe the
 * same rows, so they have to change together.
 */
#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "app/screen_painters.h"

namespace quorvale::app {

namespace {

// A cool blue-grey veil: the ground and what stands there still read through it, as land not yet reached.
inline const ImU32 VEIL = IM_COL32(34, 52, 70, 150);
inline const ImU32 VEIL_EDGE = IM_COL32(230, 240, 248, 170);
inline const ImU32 VEIL_HOVER = IM_COL32(34, 52, 70, 120);
inline const ImU32 LABEL_BG = IM_COL32(24, 58, 74, 235);
inline const ImU32 LOCK = IM_COL32(255, 206, 64, 255);

constexpr float ICON_SIZE = 34.0F;
constexpr float PAD = 10.0F;
constexpr float TEXT_SIZE = 17.0F;

// A padlock, which says "closed" before any word is read.
void Padlock(ImDrawList* d, ImVec2 c, float s, ImU32 colour) {
  d->AddCircle(V(c.x, c.y - s * 0.25F), s * 0.32F, colour, 16, s * 0.12F);
  // The body is drawn after the ring and covers its lower part, which leaves only the shackle
  // showing.
  d->AddRectFilled(V(c.x - s * 0.45F, c.y - s * 0.2F), V(c.x + s * 0.45F, c.y + s * 0.45F), colour, s * 0.1F);
  d->AddCircleFilled(V(c.x, c.y + s * 0.1F), s * 0.09F, LABEL_BG, 10);
}

void Overlay(PaintContext& paint, ImDrawList* d, const TerritoryFrame& territory, float scale) {
  const float alpha = std::clamp(territory.opacity, 0.0F, 1.0F);
  std::vector<ImVec2> points;
  points.reserve(territory.outline.size());
  for (const PixelPoint& point : territory.outline) {
    points.push_back(V(point.x, point.y));
  }
  // Fewer than three points enclose no area; the veil is then left out but the label is still
  // drawn.
  if (points.size() >= 3) {
    // The authored outlines are convex; a concave one would need a triangulation here.
    d->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()),
                           WithAlpha(territory.hovered ? VEIL_HOVER : VEIL, alpha));
    d->AddPolyline(points.data(), static_cast<int>(points.size()),
                   WithAlpha(territory.hovered ? YELLOW : VEIL_EDGE, alpha), ImDrawFlags_Closed,
                   (territory.hovered ? 3.0F : 2.0F) * scale);
  }

  const float s = std::clamp(territory.labelScale, 0.0F, 1.0F) * scale;
  // A label scaled down to nearly nothing is skipped, while the veil above stays.
  if (s <= 0.01F) {
    return;
  }
  ImFont* font = ImGui::GetFont();
  const float textSize = TEXT_SIZE * s;
  const ImVec2 levelSize = font->CalcTextSizeA(textSize, FLT_MAX, 0.0F, territory.levelText.c_str());
  float titlesWidth = 0.0F;
  for (const std::string& title : territory.titles) {
    titlesWidth = std::max(titlesWidth, font->CalcTextSizeA(textSize, FLT_MAX, 0.0F, title.c_str()).x);
  }
  const float icon = ICON_SIZE * s;
  const float pad = PAD * s;
  // There is one gap fewer than there are icons: three at s = 1 take 3 * 44 - 10 = 122. With no
  // icons this is negative, and the maximum below ignores it.
  const float iconsWidth = static_cast<float>(territory.icons.size()) * (icon + pad) - pad;
  const float lock = textSize * 1.2F;
  const float width = std::max({levelSize.x + lock + pad, iconsWidth, titlesWidth}) + 2.0F * pad;
  // At s = 1, with icons, two titles and a level text 17 high, this is 10 + 44 + 2 * 22 + 17 + 10
  // = 125.
  const float height = pad + (territory.icons.empty() ? 0.0F : icon + pad) +
                       static_cast<float>(territory.titles.size()) * (textSize + pad * 0.5F) + levelSize.y + pad;
  const UiRect box{territory.label.x - width * 0.5F, territory.label.y - height * 0.5F, width, height};
  Card(d, box, WithAlpha(LABEL_BG, alpha), 10.0F * s);

  float y = box.y + pad;
  if (!territory.icons.empty()) {
    // Pictures are placed by their centres, so the first one starts half an icon in from the row's
    // left end.
    float x = territory.label.x - iconsWidth * 0.5F + icon * 0.5F;
    for (const std::string& sprite : territory.icons) {
      d->AddCircleFilled(V(x, y + icon * 0.5F), icon * 0.56F, WithAlpha(FRAME_BG, alpha), 20);
      Picture(d, paint.Art(), sprite, V(x, y + icon * 0.5F), icon * 0.9F, WithAlpha(WHITE, alpha));
      x += icon + pad;
    }
    y += icon + pad;
  }
  for (const std::string& title : territory.titles) {
    CentredText(d, title, V(territory.label.x, y + textSize * 0.5F), textSize, WithAlpha(WHITE, alpha));
    y += textSize + pad * 0.5F;
  }
  // Padlock and level text are centred together as one row, not each on its own.
  const float rowWidth = lock + pad * 0.5F + levelSize.x;
  const float left = territory.label.x - rowWidth * 0.5F;
  Padlock(d, V(left + lock * 0.5F, y + levelSize.y * 0.5F), lock, WithAlpha(LOCK, alpha));
  d->AddText(font, textSize, V(left + lock + pad * 0.5F, y), WithAlpha(YELLOW, alpha), territory.levelText.c_str());
}

}  // namespace

void PaintTerritories(PaintContext& paint, const ScreenFrame& frame) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  for (const TerritoryFrame& territory : frame.territories) {
    Overlay(paint, d, territory, frame.scale);
  }
}

}  // namespace quorvale::app
