/*
 * Checks the geometry and the small numeric rules behind the interface: the building panel, the
 * vehicle choice band and its rows, the sliding menu buttons, toast fading and interface scaling.
 * Each test passes plain numbers to the layout functions and inspects what comes back, so nothing
 * is drawn and no state is shared between tests. Positions are window pixels with y growing
 * downwards, so a lower edge is y plus height.
 */
#include "app/screen_layout.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui_rect_checks.h"

namespace quorvale::app {
namespace {

using layout_checks::Inside;
using layout_checks::Overlap;

TEST(ScreenLayoutTest, PanelPartsStayInsideTheBoxOverTheAnchorWithoutOverlapping) {
  struct Case {
    PanelShape shape;
    std::size_t outputRows;
  };
  // The three counts are storage, input and output items, followed by the flags for optional
  // parts; the last number is the count of output rows expected.
  const Case cases[] = {
      {{0, 0, 1, false, false, false, false}, 1}, {{0, 2, 0, true, false, false, false}, 0},
      {{0, 2, 0, false, true, false, true}, 0},    // a building ready to level up, its resource named
      {{0, 0, 0, false, true, false, false}, 0},   // the button alone
      {{4, 2, 0, true, false, true, false}, 0},    // the central storage's two rows and a buy offer
      {{0, 1, 5, true, false, false, false}, 1},   // a full row of outputs
      {{0, 0, 6, false, false, false, false}, 2},  // the sixth output wraps
      {{0, 3, 11, true, true, true, true}, 3},
  };
  for (const Case& c : cases) {
    const PanelGeometry g = LayoutPanel(c.shape, 300.0F, 200.0F, 2.0F);
    SCOPED_TRACE(testing::Message() << c.shape.storageItems << "/" << c.shape.inputItems << "/" << c.shape.outputItems);
    EXPECT_NEAR(g.box.CentreX(), 300.0F, 1e-3);
    EXPECT_NEAR(g.box.y + g.box.height, 200.0F, 1e-3) << "the lower edge is on the anchor";
    ASSERT_EQ(g.storageItems.size(), c.shape.storageItems);
    ASSERT_EQ(g.inputItems.size(), c.shape.inputItems);
    ASSERT_EQ(g.outputItems.size(), c.shape.outputItems);
    EXPECT_EQ(g.levelUpButton.has_value(), c.shape.levelUpButton);
    EXPECT_EQ(g.buyOffer.has_value(), c.shape.buyOffer);

    // Gathers the parts that must not cover each other. The input frame stays out, since it
    // encloses the input items and would count as an overlap.
    std::vector<UiRect> parts = g.storageItems;
    parts.insert(parts.end(), g.inputItems.begin(), g.inputItems.end());
    parts.insert(parts.end(), g.outputItems.begin(), g.outputItems.end());
    // Each entry points to an optional: the first dereference asks whether the part exists, the
    // second takes its rectangle.
    for (const auto* part : {&g.levelUpButton, &g.buyOffer, &g.title}) {
      if (*part) {
        parts.push_back(**part);
      }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(Inside(parts[i], g.box)) << "part " << i;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        EXPECT_FALSE(Overlap(parts[i], parts[j])) << "parts " << i << " and " << j;
      }
    }
    // Counts rows by their distinct top edges. Comparing with the last one is enough because items
    // of a row follow each other: 11 outputs at five to a row give 5 + 5 + 1, so three rows.
    std::vector<float> rowTops;
    for (const UiRect& item : g.outputItems) {
      if (rowTops.empty() || std::abs(rowTops.back() - item.y) > 1e-3F) {
        rowTops.push_back(item.y);
      }
    }
    EXPECT_EQ(rowTops.size(), c.outputRows);
    // Inputs sit in their frame, above the outputs.
    if (g.inputFrame) {
      for (const UiRect& item : g.inputItems) {
        EXPECT_TRUE(Inside(item, *g.inputFrame));
      }
      for (const UiRect& item : g.outputItems) {
        EXPECT_GE(item.y, g.inputFrame->y + g.inputFrame->height - 1e-3F);
      }
    }
  }
  EXPECT_EQ(LayoutPanel({}, 300.0F, 200.0F, 2.0F).box.width, 0.0F) << "nothing to show: no panel";
}

TEST(ScreenLayoutTest, TheVehicleChoiceBandSlidesFromTheBottomEdgeOutOfTheWindow) {
  // The fourth argument is the current slide offset and the fifth the closed one. Offsets run from
  // 0 when open to -600 when closed, and a more negative offset moves the band down, to a larger
  // y.
  const UiRect open = VehicleChoiceBand(1280, 720, 1.0F, 0.0F, -600.0F);
  const UiRect half = VehicleChoiceBand(1280, 720, 1.0F, -300.0F, -600.0F);
  const UiRect closed = VehicleChoiceBand(1280, 720, 1.0F, -600.0F, -600.0F);
  EXPECT_LE(open.y + open.height, 720.0F);
  EXPECT_GT(open.y + open.height, 600.0F) << "the open band stands on the bottom edge";
  EXPECT_GT(half.y, open.y);
  EXPECT_GE(closed.y, 720.0F) << "closed, it is wholly out of view";
  EXPECT_NEAR(open.CentreX(), 640.0F, 1e-3);
  EXPECT_LE(open.width, 1280.0F);

  // Rows go left to right inside the band, and those that do not fit are left out rather than drawn over its edge.
  const std::vector<UiRect> rows = VehicleChoiceRows(open, 40, 1.0F);
  // An empty result would pass the loop below without checking a single row.
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 40U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(Inside(rows[i], open)) << i;
    EXPECT_TRUE(Inside(RowDeleteButton(rows[i], 1.0F), rows[i])) << i;
    if (i > 0) {
      // Strictly greater, so neighbouring rows have a gap and do not even touch.
      EXPECT_GT(rows[i].x, rows[i - 1].x + rows[i - 1].width);
    }
  }
  // When there is room, the count asked for is the count returned.
  EXPECT_EQ(VehicleChoiceRows(open, 2, 1.0F).size(), 2U);
}

TEST(ScreenLayoutTest, MenuButtonsSlideOffTheirOwnEdges) {
  const MenuGeometry rest = LayoutMenu(1280, 720, 1.0F, {});
  // Negative offsets push the road button left and the bar up, while positive ones push the routes
  // and settings buttons right.
  const MenuGeometry away = LayoutMenu(1280, 720, 1.0F, {-350.0F, 320.0F, 320.0F, -350.0F});
  for (const UiRect& button : {rest.road, rest.routes, rest.settings}) {
    EXPECT_TRUE(Inside(button, {0, 0, 1280, 720}));
  }
  EXPECT_LE(away.road.x + away.road.width, 0.0F);
  EXPECT_GE(away.routes.x, 1280.0F);
  EXPECT_GE(away.settings.x, 1280.0F);
  EXPECT_LT(away.barOffsetY, -300.0F);
}

TEST(ScreenLayoutTest, ToastsFadeInTheirLastHalfSecondAndScalesStayInRange) {
  struct Fade {
    double now;
    float alpha;
  };
  // The toast ends at 10.0 and fades over the last 0.5 seconds: at 9.75 the alpha is 0.25 / 0.5 =
  // 0.5. After the end it stays at 0 and does not turn negative.
  for (const Fade& f : {Fade{0.0, 1.0F}, Fade{9.5, 1.0F}, Fade{9.75, 0.5F}, Fade{10.0, 0.0F}, Fade{11.0, 0.0F}}) {
    EXPECT_NEAR(ToastAlpha(f.now, 10.0), f.alpha, 1e-4) << f.now;
  }
  struct Scale {
    float setting;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Small positive settings rise to the minimum, but zero, negative and NaN settings count as
  // unusable and give 1. NaN needs its own care, as comparisons with it are false and a plain
  // range check can let it through.
  for (const Scale& s : {Scale{1.0F, 1.0F}, Scale{1.5F, 1.5F}, Scale{0.1F, MIN_UI_SCALE_SETTING},
                         Scale{9.0F, MAX_UI_SCALE_SETTING}, Scale{0.0F, 1.0F}, Scale{-2.0F, 1.0F}, Scale{nan, 1.0F}}) {
    EXPECT_FLOAT_EQ(ClampUiSetting(s.setting), s.expected) << s.setting;
  }
  EXPECT_FLOAT_EQ(InterfaceScale(1280, 720, 1.0F), 1.0F);
  // Both sides are twice the 1280 by 720 base, so the result is 2 * 1.5 = 3.
  EXPECT_FLOAT_EQ(InterfaceScale(2560, 1440, 1.5F), 3.0F);
  EXPECT_FLOAT_EQ(InterfaceScale(2560, 720, 1.0F), 1.0F) << "the narrower side decides";
  // By proportion alone this window would get 50 / 720, about 0.07, so a lower limit has to take
  // over.
  EXPECT_GT(InterfaceScale(100, 50, 1.0F), 0.5F) << "a tiny window keeps a readable interface";
}

}  // namespace
}  // namespace quorvale::app
