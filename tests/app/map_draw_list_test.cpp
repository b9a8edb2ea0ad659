#include "app/map_draw_list.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/headless_tile_map.h"

namespace quorvale::app {
namespace {

class MapDrawListTest : public ::testing::Test {
 protected:
  MapDrawListTest() : view(camera) {
    view.SetViewport(1280, 720);
    view.JumpTo(0, 0);
  }

  // Keeps the list's order, so an index into the result tells what is drawn before what. The
  // pointers lead into items and go stale with the next build.
  std::vector<const DrawItem*> Images() const {
    std::vector<const DrawItem*> images;
    for (const DrawItem& item : items) {
      if (item.kind == DrawItem::Kind::Image) {
        images.push_back(&item);
      }
    }
    return images;
  }

  platform::HeadlessTileMap map;
  // Stands before the view because members are initialised in declaration order and the view is
  // constructed from this camera.
  platform::MapCamera camera;
  MapView view;
  std::vector<DrawItem> items;
};

TEST_F(MapDrawListTest, LayersAreDrawnInOrderOverTheGroundAndCulledToTheView) {
  // The layers are filled from top to bottom, the reverse of the expected drawing order, so the
  // order cannot come from the order of the SetTile calls.
  map.SetTile(platform::MapLayer::Highlight, {1, 0, 0}, {"art/roads/level1/010010.png", {0.5F, 1.0F, 1.0F, 0.5F}});
  map.SetTile(platform::MapLayer::Road, {1, 0, 0}, {"art/roads/level2/010010_.png", {}});
  map.SetTile(platform::MapLayer::Obstacle, {-2, 1, 0}, {"art/roads/obstacle.png", {}});
  // With an orthographic size of 5 the view reaches 5 * 1280 / 720, about 8.9 units, to either
  // side, so column 200 is far out.
  map.SetTile(platform::MapLayer::Road, {200, 0, 0}, {"art/roads/level1/far.png", {}});
  BuildMapDrawList(MapScene{map}, view, items);

  const auto images = Images();
  ASSERT_EQ(images.size(), 3U) << "the road far outside the view is left out";
  EXPECT_EQ(images[0]->image, "art/roads/obstacle.png");
  EXPECT_EQ(images[1]->image, "art/roads/level2/010010_.png");
  EXPECT_EQ(images[2]->image, "art/roads/level1/010010.png");
  // Channels are scaled to 255 and rounded: 0.5 * 255 = 127.5 becomes 128.
  EXPECT_EQ(images[2]->color, (DrawColor{128, 255, 255, 128})) << "the highlight keeps its tint";
  EXPECT_EQ(images[1]->color, (DrawColor{255, 255, 255, 255}));
  // A tile's picture is the hex's one-unit square around its cell's centre.
  const float unit = view.PixelsPerUnit();
  // Cell {1, 0} has its centre at world (1, 0). An image's position is its top left corner, hence
  // half a unit less on both axes.
  const PixelPoint centre = view.WorldToPixel(1.0F, 0.0F);
  EXPECT_NEAR(images[1]->at.x, centre.x - unit * 0.5F, 1e-3);
  EXPECT_NEAR(images[1]->at.y, centre.y - unit * 0.5F, 1e-3);
  EXPECT_NEAR(images[1]->size.x, unit, 1e-3);

  // The ground comes first and fills the view: every cell whose centre is on screen has its hex.
  const auto firstImage = std::find_if(items.begin(), items.end(),
                                       [](const DrawItem& item) { return item.kind != DrawItem::Kind::Ground; });
  // No ground item may follow the first picture, which also makes the range before firstImage
  // exactly the ground that is searched below.
  EXPECT_TRUE(
      std::all_of(firstImage, items.end(), [](const DrawItem& item) { return item.kind != DrawItem::Kind::Ground; }));
  const MapView::Box box = view.VisibleWorld();
  for (const platform::MapPoint point : {platform::MapPoint{box.left + 0.1F, box.top - 0.1F, 0},
                                         platform::MapPoint{box.right - 0.1F, box.bottom + 0.1F, 0}}) {
    // The probe point is snapped to its cell's centre, because hexes are placed by centre. A
    // ground item's position is that centre, not a corner as with images.
    const platform::MapPoint cellCentre = map.CellToWorld(map.WorldToCell(point));
    const PixelPoint pixel = view.WorldToPixel(cellCentre.x, cellCentre.y);
    const bool drawn = std::any_of(items.begin(), firstImage, [&](const DrawItem& item) {
      return std::abs(item.at.x - pixel.x) < 0.01F && std::abs(item.at.y - pixel.y) < 0.01F;
    });
    EXPECT_TRUE(drawn) << "corner cell at " << point.x << "," << point.y;
  }
}

TEST_F(MapDrawListTest, TilesComeRowsFromTheTopDownWhetherTheLayerIsWalkedOrLookedUpCellByCell) {
  // Set in a scrambled order; (0, 40) lies far above the view.
  const platform::MapCell marked[] = {{2, -1, 0}, {-3, 2, 0}, {0, 40, 0}, {1, 2, 0}, {-1, -1, 0}, {0, 0, 0}};
  for (std::size_t i = 0; i < std::size(marked); ++i) {
    map.SetTile(platform::MapLayer::Obstacle, marked[i], {"marked" + std::to_string(i), {}});
  }
  const std::vector<std::string> expected = {"marked1", "marked3", "marked5", "marked4", "marked0"};
  const auto markedOrder = [&] {
    std::vector<std::string> order;
    for (const DrawItem* image : Images()) {
      if (image->image.starts_with("marked")) {
        order.emplace_back(image->image);
      }
    }
    return order;
  };
  // A few tiles in a wide view: the layer is walked.
  BuildMapDrawList(MapScene{map}, view, items);
  EXPECT_EQ(markedOrder(), expected);
  // A layer as full as the view: every cell is looked up. The filler keeps its place among the marked tiles too.
  for (int y = -12; y <= 12; ++y) {
    for (int x = -20; x <= 20; ++x) {
      if (!map.HasTile(platform::MapLayer::Obstacle, {x, y, 0})) {
        map.SetTile(platform::MapLayer::Obstacle, {x, y, 0}, {"art/terrain/rock_000000.png", {}});
      }
    }
  }
  BuildMapDrawList(MapScene{map}, view, items);
  EXPECT_EQ(markedOrder(), expected);
  const auto images = Images();
  const auto at = [&](const std::string& name) {
    return std::find_if(images.begin(), images.end(), [&](const DrawItem* item) { return item->image == name; });
  };
  // (2, -1) and (-1, -1) share a row: only (0, -1) and (1, -1) stand between them.
  EXPECT_EQ(at("marked0") - at("marked4"), 3);
}

TEST_F(MapDrawListTest, TheGroundStopsAtTheMapsBounds) {
  MapScene scene{map};
  scene.ground = {-3, -2, 4, 3};
  BuildMapDrawList(scene, view, items);
  const auto ground = std::count_if(items.begin(), items.end(),
                                    [](const DrawItem& item) { return item.kind == DrawItem::Kind::Ground; });
  EXPECT_EQ(ground, 7 * 5);
  for (const DrawItem& item : items) {
    float x = 0;
    float y = 0;
    view.PixelToWorld(item.at, x, y);
    const platform::MapCell cell = map.WorldToCell({x, y, 0});
    EXPECT_TRUE(cell.x >= -3 && cell.x < 4 && cell.y >= -2 && cell.y < 3) << cell.x << "," << cell.y;
  }
}

TEST_F(MapDrawListTest, HiddenLayersAreNotDrawn) {
  map.SetTile(platform::MapLayer::Road, {0, 0, 0}, {"art/roads/level1/010000.png", {}});
  map.SetTile(platform::MapLayer::Highlight, {0, 0, 0}, {"art/roads/level1/010000.png", {}});
  map.SetLayerVisible(platform::MapLayer::Highlight, false);
  BuildMapDrawList(MapScene{map}, view, items);
  EXPECT_EQ(Images().size(), 1U);
}

TEST_F(MapDrawListTest, RoadModeGreysEverythingButTheProposedRoad) {
  const platform::TileColor tint{0.45F, 0.85F, 1.0F, 0.7F};
  map.SetTile(platform::MapLayer::Road, {0, 0, 0}, {"art/roads/level1/010000.png", {}});
  // The channels of this tint differ, so the equality checks below fail if the obstacle keeps its
  // colour. An untinted white tile would pass them either way.
  map.SetTile(platform::MapLayer::Obstacle, {-2, 1, 0}, {"art/roads/obstacle.png", {0.9F, 0.3F, 0.2F, 1.0F}});
  map.SetTile(platform::MapLayer::Highlight, {1, 0, 0}, {"art/roads/highlight_marker.png", tint});
  MapScene scene{map};
  BuildMapDrawList(scene, view, items);
  // A copy is needed, since the second build writes into the same list.
  const std::vector<DrawItem> coloured = items;
  scene.grayscale = true;
  BuildMapDrawList(scene, view, items);

  // Must stop the test on a mismatch: the loop compares both lists index by index.
  ASSERT_EQ(items.size(), coloured.size()) << "grey changes how things look, not what is drawn";
  bool sawHighlight = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.image == "art/roads/highlight_marker.png") {
      sawHighlight = true;
      EXPECT_FALSE(item.grey);
      EXPECT_EQ(item.color, coloured[i].color);
      continue;
    }
    // The grey flag is set on pictures alone; ground hexes carry their grey in the colour itself.
    EXPECT_EQ(item.grey, item.kind == DrawItem::Kind::Image) << i;
    EXPECT_EQ(item.color.r, item.color.g) << i;
    EXPECT_EQ(item.color.g, item.color.b) << i;
    EXPECT_EQ(item.color.a, coloured[i].color.a) << i;
  }
  // Without this, a missing highlight would let the loop pass with the exemption never checked.
  EXPECT_TRUE(sawHighlight);
  // Grey keeps the light: a dark red obstacle tint turns dark grey, not white.
  EXPECT_LT(Grey({230, 76, 51, 255}).r, 140);
  EXPECT_EQ(Grey({255, 255, 255, 255}), (DrawColor{255, 255, 255, 255}));
}

}  // namespace
}  // namespace quorvale::app
