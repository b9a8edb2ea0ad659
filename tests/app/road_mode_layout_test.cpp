/*
 * Checks the rectangles that road mode's layout functions return for the price buttons, the price
 * panel and the hint, without drawing anything. The tests feed in window sizes, scales and
 * anchors, then test the results with the shared Inside and Overlap helpers. Coordinates are
 * window pixels with y growing downwards, so a smaller y is higher up.
 */
#include "app/road_mode_layout.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/screen_layout.h"
#include "app/ui_rect_checks.h"
#include "roads/road_price.h"

namespace quorvale::app {
namespace {

using layout_checks::Inside;
using layout_checks::Overlap;

TEST(RoadModeLayoutTest, ThePriceButtonsFanOutApartInsideTheWindowAndClearOfTheRoadButton) {
  using roads::RoadPrice;
  struct Window {
    float width, height;
  };
  for (const Window window : {Window{1280, 720}, Window{800, 600}, Window{2560, 1440}}) {
    for (const float setting : {MIN_UI_SCALE_SETTING, 1.0F, MAX_UI_SCALE_SETTING}) {
      // Follows the window size and the player's setting together: 1280 by 720 at setting 1 gives
      // 1.25 * 1 = 1.25.
      const float scale = 1.25F * InterfaceScale(window.width, window.height, setting);
      SCOPED_TRACE(testing::Message() << window.width << "x" << window.height << " at " << scale);
      const UiRect screen{0, 0, window.width, window.height};
      // Empty offsets leave the menu at rest, so this is the road button's place on screen while
      // it is fully visible.
      const UiRect roadButton = LayoutMenu(window.width, window.height, scale, {}).road;
      // The order matters for the direction checks below: index 0 is confirm, 1 is delete and 2 is
      // cancel. The placement gets the window's height but not its width, so the narrow 800 pixel
      // window is a real test of the right edge.
      const std::vector<UiRect> out = {RoadButtonRect(RoadPrice::BUTTON_OK_OUT, window.height, scale),
                                       RoadButtonRect(RoadPrice::BUTTON_DELETE_OUT, window.height, scale),
                                       RoadButtonRect(RoadPrice::BUTTON_CANCEL_OUT, window.height, scale)};
      for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_TRUE(Inside(out[i], screen)) << i;
        EXPECT_FALSE(Overlap(out[i], roadButton)) << i;
        for (std::size_t j = i + 1; j < out.size(); ++j) {
          EXPECT_FALSE(Overlap(out[i], out[j])) << i << " and " << j;
        }
      }
      // Up for the confirm button, right for the cancel button, as the authored positions go.
      EXPECT_LT(out[0].y, out[2].y);
      EXPECT_GT(out[2].x, out[0].x);
    }
  }
}

TEST(RoadModeLayoutTest, ThePricePanelStandsOverItsAnchorAndIsPushedBackInsideItsRoom) {
  // The room runs from y 60 to 720, which keeps a strip free at the top of the window.
  const UiRect room{0, 60, 1280, 660};
  struct Case {
    std::size_t items;
    float anchorX, anchorBottom;
    bool atAnchor;
  };
  // The anchor is the middle of the panel's lower edge. At x 1275 there are 5 pixels left to the
  // room's right edge, and at y 70 there are 10 above it, so the panel has to leave its anchor to
  // fit.
  const Case cases[] = {
      {1, 640, 400, true},    // in the open
      {2, 640, 400, true},    // an upgrade priced in two resources
      {1, 1275, 400, false},  // past the right edge
      {1, 5, 400, false},     // past the left edge
      {2, 640, 70, false},    // up under the hint
      {1, 640, 5000, false},  // far below the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " at " << c.anchorX << "," << c.anchorBottom);
    const PricePanelGeometry g = LayoutPricePanel(c.items, c.anchorX, c.anchorBottom, room, 1.25F);
    // The count has to match before the loop below can say anything about the items.
    ASSERT_EQ(g.items.size(), c.items);
    EXPECT_TRUE(Inside(g.box, room));
    // For a pushed panel the test asks only that it lies inside the room, not where it ends up.
    if (c.atAnchor) {
      EXPECT_NEAR(g.box.CentreX(), c.anchorX, 1e-3);
      EXPECT_NEAR(g.box.y + g.box.height, c.anchorBottom, 1e-3);
    }
    for (std::size_t i = 0; i < g.items.size(); ++i) {
      EXPECT_TRUE(Inside(g.items[i], g.box)) << i;
      if (i > 0) {
        EXPECT_FALSE(Overlap(g.items[i - 1], g.items[i])) << i;
        EXPECT_GT(g.items[i].x, g.items[i - 1].x) << "items run left to right";
      }
    }
  }
  EXPECT_EQ(LayoutPricePanel(0, 640, 400, room, 1.0F).box, UiRect{}) << "a free road shows no card";
}

TEST(RoadModeLayoutTest, TheHintIsCentredAtTheTopAndNeverWiderThanTheWindow) {
  // The text is 300 wide here; a box wider than that and taller than the text size shows that
  // there is padding on both axes.
  const UiRect hint = RoadHintBox(300, 1280, 1.0F);
  EXPECT_NEAR(hint.CentreX(), 640.0F, 1e-3);
  EXPECT_GT(hint.width, 300.0F);
  EXPECT_GT(hint.height, ROAD_HINT_TEXT_SIZE);
  // Text of 5000 is far too wide, so the box shrinks to the window, from x 0 to 1280, instead of
  // running off both sides.
  const UiRect wide = RoadHintBox(5000, 1280, 1.0F);
  EXPECT_EQ(wide.x, 0.0F);
  EXPECT_EQ(wide.width, 1280.0F);
}

}  // namespace
}  // namespace quorvale::app
