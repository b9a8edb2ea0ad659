/*
 * Computes where panels, the vehicle choice band and the menu buttons stand, as rectangles in
 * window coordinates with y growing downwards. The functions keep no state: the same arguments
 * give the same rectangles, so drawing and hit testing can agree by calling them alike. A building
 * panel is stacked from the origin, centred row by row and then moved to its anchor. The vehicle
 * band feeds its rows and a row feeds its delete button, so all three need the same scale.
 * Interface scaling and toast fading are small calculations beside these.
 */
#include "app/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace quorvale::app {

namespace {

// A row of `count` cells starting at `left`, `top`.
std::vector<UiRect> Row(std::size_t count, float left, float top, float cellWidth, float cellHeight) {
  std::vector<UiRect> cells;
  cells.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    cells.push_back({left + cellWidth * static_cast<float>(i), top, cellWidth, cellHeight});
  }
  return cells;
}

void Shift(std::vector<UiRect>& rects, float dx, float dy) {
  for (UiRect& rect : rects) {
    rect.x += dx;
    rect.y += dy;
  }
}

}  // namespace

// NaN, infinities, zero and negatives become the neutral 1 before the clamp. Otherwise a zero
// would turn into the smallest size, and NaN would pass through std::clamp unchanged.
float ClampUiSetting(float setting) {
  if (!std::isfinite(setting) || setting <= 0.0F) {
    return 1.0F;
  }
  return std::clamp(setting, MIN_UI_SCALE_SETTING, MAX_UI_SCALE_SETTING);
}

float InterfaceScale(float windowWidth, float windowHeight, float setting) {
  // The tighter axis decides, so the reference layout fits both ways: a window twice the reference
  // width but 1.5 times its height gives 1.5.
  const float fit = std::min(windowWidth / REFERENCE_WIDTH, windowHeight / REFERENCE_HEIGHT);
  const float window = std::isfinite(fit) ? std::clamp(fit, 0.6F, 2.5F) : 1.0F;
  // The setting multiplies after the window's clamp, so the product may leave the 0.6 to 2.5
  // range.
  return window * ClampUiSetting(setting);
}

// `y` is the running bottom edge and `width` the widest part so far. The parts stack as title,
// storage row, input row with the level-up button beside them, output rows, then the offer.
PanelGeometry LayoutPanel(const PanelShape& shape, float anchorX, float anchorBottom, float unit) {
  PanelGeometry geometry;
  const float cellWidth = ITEM_CELL_WIDTH * unit;
  const float cellHeight = ITEM_CELL_HEIGHT * unit;
  const float padding = PANEL_PADDING * unit;
  const float button = 22.0F * unit;

  // Laid out from a top-left origin at (0, 0), then moved under the anchor.
  float y = 0.0F;
  float width = 0.0F;
  if (shape.title) {
    // The width stays 0 until all parts are measured; it is filled in near the end.
    geometry.title = UiRect{0.0F, y, 0.0F, 9.0F * unit};
    y += 9.0F * unit + padding;
  }
  const float inputsTop = y;
  const std::size_t inputColumns = std::max(shape.storageItems, shape.inputItems);
  if (shape.storageItems > 0) {
    // Cells are drawn one padding below `y`, but `y` advances by the cell height alone, so storage
    // and input rows touch. The block's top and bottom padding is added once, in inputsHeight.
    geometry.storageItems = Row(shape.storageItems, padding, y + padding, cellWidth, cellHeight);
    y += cellHeight;
  }
  if (shape.inputItems > 0) {
    geometry.inputItems = Row(shape.inputItems, padding, y + padding, cellWidth, cellHeight);
    y += cellHeight;
  }
  float inputsWidth = inputColumns > 0 ? cellWidth * static_cast<float>(inputColumns) + padding * 2.0F : 0.0F;
  float inputsHeight = inputColumns > 0 ? y - inputsTop + padding * 2.0F : 0.0F;
  if (shape.levelUpButton) {
    // Beside the inputs, or alone when there are none.
    const float left = inputsWidth > 0.0F ? inputsWidth + padding : 0.0F;
    // Centres the button on the inputs' height; the max keeps it from rising above inputsTop when
    // there are no inputs or they are lower than the button.
    const float top = inputsTop + std::max(0.0F, (inputsHeight - button) * 0.5F);
    geometry.levelUpButton = UiRect{left, top, button, button};
    inputsWidth = left + button;
    inputsHeight = std::max(inputsHeight, button);
  }
  // The frame works out its size again because inputsWidth and inputsHeight may by now include the
  // button, which stands outside it.
  if (shape.inputFrame && inputColumns > 0) {
    geometry.inputFrame = UiRect{0.0F, inputsTop, cellWidth * static_cast<float>(inputColumns) + padding * 2.0F,
                                 y - inputsTop + padding * 2.0F};
  }
  width = std::max(width, inputsWidth);
  // Restarted from inputsTop, since `y` so far lacks the block's padding and any extra height of
  // the button.
  y = inputsTop + inputsHeight;
  if (shape.outputItems > 0) {
    if (inputsHeight > 0.0F) {
      y += padding;
    }
    // Rounds up: with three to a row, say, 4 outputs give (4 + 2) / 3 = 2 rows, holding 3 and 1.
    const std::size_t rows = (shape.outputItems + OUTPUTS_PER_ROW - 1) / OUTPUTS_PER_ROW;
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t count = std::min(OUTPUTS_PER_ROW, shape.outputItems - row * OUTPUTS_PER_ROW);
      auto cells = Row(count, padding, y + padding, cellWidth, cellHeight);
      geometry.outputItems.insert(geometry.outputItems.end(), cells.begin(), cells.end());
      y += cellHeight;
    }
    y += padding * 2.0F;
    width =
        std::max(width, cellWidth * static_cast<float>(std::min(OUTPUTS_PER_ROW, shape.outputItems)) + padding * 2.0F);
  }
  if (shape.buyOffer) {
    y += padding;
    // The offer spans the whole panel and can widen it, so it needs no centring later, only the
    // move to the anchor.
    geometry.buyOffer = UiRect{0.0F, y, std::max(width, 48.0F * unit), 16.0F * unit};
    y += 16.0F * unit;
    width = std::max(width, geometry.buyOffer->width);
  }
  // Nothing to show gives an empty geometry. A title alone ends here too, as it adds height but no
  // width.
  if (y <= 0.0F || width <= 0.0F) {
    return {};
  }
  if (geometry.title) {
    geometry.title->width = width;
  }
  geometry.box = {0.0F, 0.0F, width, y};

  // Rows narrower than the panel stand in its middle: the inputs with their frame and button as one group, each
  // output row on its own.
  const float inputsShift = (width - inputsWidth) * 0.5F;
  Shift(geometry.storageItems, inputsShift, 0.0F);
  Shift(geometry.inputItems, inputsShift, 0.0F);
  for (std::optional<UiRect>* part : {&geometry.inputFrame, &geometry.levelUpButton}) {
    if (*part) {
      (*part)->x += inputsShift;
    }
  }
  // Finds the rows again in the flat list by stepping OUTPUTS_PER_ROW, so it must match the step
  // that filled them. A short last row gets a larger shift than a full one.
  for (std::size_t first = 0; first < geometry.outputItems.size(); first += OUTPUTS_PER_ROW) {
    const std::size_t last = std::min(first + OUTPUTS_PER_ROW, geometry.outputItems.size());
    const float rowWidth = cellWidth * static_cast<float>(last - first) + padding * 2.0F;
    for (std::size_t i = first; i < last; ++i) {
      geometry.outputItems[i].x += (width - rowWidth) * 0.5F;
    }
  }
  // The anchor is the panel's bottom centre, so added rows push the top up: height 80 with
  // anchorBottom 300 puts the top at 220.
  const float dx = anchorX - width * 0.5F;
  const float dy = anchorBottom - y;
  geometry.box.x += dx;
  geometry.box.y += dy;
  Shift(geometry.storageItems, dx, dy);
  Shift(geometry.inputItems, dx, dy);
  Shift(geometry.outputItems, dx, dy);
  for (std::optional<UiRect>* part :
       {&geometry.inputFrame, &geometry.levelUpButton, &geometry.buyOffer, &geometry.title}) {
    if (*part) {
      (*part)->x += dx;
      (*part)->y += dy;
    }
  }
  return geometry;
}

// Both slides are negative offsets: slide -50 with closedSlide -200 is a quarter closed. A
// closedSlide of 0 or more counts as open, which also avoids dividing by zero. At scale 1 in a
// window 800 high the top moves from 638 when open to 812 when closed, one margin past the edge.
UiRect VehicleChoiceBand(float windowWidth, float windowHeight, float scale, float slide, float closedSlide) {
  const float height = 150.0F * scale;
  const float margin = 12.0F * scale;
  const float width = std::min(windowWidth - margin * 2.0F, 1000.0F * scale);
  // 0 when open, 1 when closed; the band then stands just below the window.
  const float closed = closedSlide < 0.0F ? std::clamp(slide / closedSlide, 0.0F, 1.0F) : 0.0F;
  const float openTop = windowHeight - height - margin;
  return {(windowWidth - width) * 0.5F, openTop + closed * (height + margin * 2.0F), width, height};
}

// Returns only the rows that fit whole, so the result may be shorter than `count`; check its size
// before indexing. At scale 1 a band 1000 wide holds 8, since the eighth ends at 960 and a ninth
// would pass the limit of 990.
std::vector<UiRect> VehicleChoiceRows(const UiRect& band, std::size_t count, float scale) {
  const float pad = 10.0F * scale;
  const float rowWidth = 110.0F * scale;
  const float top = band.y + 34.0F * scale;
  const float height = band.height - 34.0F * scale - pad;
  std::vector<UiRect> rows;
  for (std::size_t i = 0; i < count; ++i) {
    const float left = band.x + pad + static_cast<float>(i) * (rowWidth + pad);
    if (left + rowWidth > band.x + band.width - pad) {
      break;
    }
    rows.push_back({left, top, rowWidth, height});
  }
  return rows;
}

// The button lies inside the row's own rectangle, so a point on it hits both and the button has to
// be tested first.
UiRect RowDeleteButton(const UiRect& row, float scale) {
  const float size = 26.0F * scale;
  return {row.x + row.width - size - 2.0F * scale, row.y + 2.0F * scale, size, size};
}

// The anchors are unscaled offsets from the resting places, sideways for the buttons and vertical
// for the bar. The routes button is placed before allRoutes, which stacks on its y.
MenuGeometry LayoutMenu(float windowWidth, float windowHeight, float scale, const MenuAnchors& anchors) {
  const float size = 64.0F * scale;
  const float margin = 16.0F * scale;
  MenuGeometry menu;
  menu.road = {margin + anchors.road * scale, windowHeight - size - margin, size, size};
  menu.routes = {windowWidth - size - margin + anchors.routes * scale, windowHeight - size - margin, size, size};
  menu.allRoutes = {windowWidth - size - margin + anchors.allRoutes * scale, menu.routes.y - size - margin, size, size};
  menu.settings = {windowWidth - size - margin + anchors.settings * scale, margin, size, size};
  menu.barOffsetY = anchors.bar * scale;
  return menu;
}

float ToastAlpha(double now, double expiresAt) {
  const double left = expiresAt - now;
  if (left <= 0.0) {
    return 0.0F;
  }
  // Full until the last TOAST_FADE_SECONDS, then falling linearly: half of that time left gives
  // 0.5. Both times must come from the same clock.
  return static_cast<float>(std::min(1.0, left / TOAST_FADE_SECONDS));
}

}  // namespace quorvale::app
