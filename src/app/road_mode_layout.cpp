#include "app/road_mode_layout.h"

#include <algorithm>

namespace quorvale::app {

namespace {

// Where a span starting at `at` goes when moved the least that puts it inside 0..room; a span longer than the room
// starts at 0, so its beginning (the first item, the card's top) stays in view.
float Fit(float at, float size, float room) {
  return std::max(0.0F, std::min(at, room - size));
}

}  // namespace

UiRect RoadButtonRect(const std::array<float, 3>& position, float windowHeight, float scale) {
  const float size = ROAD_BUTTON_SIZE * scale;
  const float k = ROAD_BUTTON_SPREAD * scale;
  const float centreX = position[0] * k;
  const float centreY = windowHeight - position[1] * k;
  return {centreX - size * 0.5F, centreY - size * 0.5F, size, size};
}

PricePanelGeometry LayoutPricePanel(std::size_t items, float anchorX, float anchorBottom, const UiRect& room,
                                    float scale) {
  PricePanelGeometry geometry;
  if (items == 0) {
    return geometry;
  }
  const float cellWidth = PRICE_ITEM_WIDTH * scale;
  const float cellHeight = PRICE_ITEM_HEIGHT * scale;
  const float padding = PRICE_PADDING * scale;
  const float width = cellWidth * static_cast<float>(items) + padding * 2.0F;
  const float height = cellHeight + padding * 2.0F;
  const float left = room.x + Fit(anchorX - width * 0.5F - room.x, width, room.width);
  const float top = room.y + Fit(anchorBottom - height - room.y, height, room.height);
  geometry.box = {left, top, width, height};
  for (std::size_t i = 0; i < items; ++i) {
    geometry.items.push_back(
        {left + padding + cellWidth * static_cast<float>(i), top + padding, cellWidth, cellHeight});
  }
  return geometry;
}

UiRect RoadHintBox(float textWidth, float windowWidth, float scale) {
  const float padX = 18.0F * scale;
  const float padY = 8.0F * scale;
  const float width = std::min(textWidth + padX * 2.0F, windowWidth);
  return {(windowWidth - width) * 0.5F, 20.0F * scale, width, ROAD_HINT_TEXT_SIZE * scale * 1.2F + padY * 2.0F};
}

}  // namespace quorvale::app
