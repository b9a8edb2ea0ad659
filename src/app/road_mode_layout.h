#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/ui_targets.h"

namespace quorvale::app {

// The target keys of the price panel's buttons.
inline constexpr std::string_view ROAD_OK_KEY = "road:ok";
inline constexpr std::string_view ROAD_DELETE_KEY = "road:delete";
inline constexpr std::string_view ROAD_CANCEL_KEY = "road:cancel";

// The price panel's buttons fan out from a point near the road-mode button. Their positions, as the price panel
// moves them, are in reference points measured right and up from the window's lower left corner; this is the
// button's box in window points (y down) for a window of that height and an interface scale.
inline constexpr float ROAD_BUTTON_SIZE = 58.0F;
inline constexpr float ROAD_BUTTON_SPREAD = 0.8F;
UiRect RoadButtonRect(const std::array<float, 3>& position, float windowHeight, float scale);

// The price items in one row inside a card, centred over `anchorX` with the card's lower edge at `anchorBottom` (the
// panel's world position as the view shows it), then moved as little as needed to stay whole inside `room` (the
// window below the hint). No items, no card.
struct PricePanelGeometry {
  UiRect box;
  std::vector<UiRect> items;
};
inline constexpr float PRICE_ITEM_WIDTH = 64.0F;
inline constexpr float PRICE_ITEM_HEIGHT = 58.0F;
inline constexpr float PRICE_PADDING = 6.0F;
PricePanelGeometry LayoutPricePanel(std::size_t items, float anchorX, float anchorBottom, const UiRect& room,
                                    float scale);

// The hint line's box at the top middle of the window, around a text that wide, in type ROAD_HINT_TEXT_SIZE points
// high (times the scale).
inline constexpr float ROAD_HINT_TEXT_SIZE = 22.0F;
UiRect RoadHintBox(float textWidth, float windowWidth, float scale);

}  // namespace quorvale::app
