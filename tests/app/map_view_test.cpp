#include "app/map_view.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace quorvale::app {
namespace {

class MapViewTest : public ::testing::Test {
 protected:
  MapViewTest() : view(camera) {
    view.SetViewport(1280, 720);
    view.JumpTo(-56, -75);
  }

  platform::MapCamera camera;
  MapView view;
};

TEST_F(MapViewTest, TheGamesScreenPointsMeetTheWorldTheWindowDraws) {
  // A pointer pixel handed to the game must land on the world point drawn under it.
  for (const PixelPoint pixel : {PixelPoint{0, 0}, PixelPoint{640, 360}, PixelPoint{1279, 10}, PixelPoint{3, 719}}) {
    float x = 0;
    float y = 0;
    view.PixelToWorld(pixel, x, y);
    const auto world = camera.ScreenToWorld(view.PixelToScreen(pixel));
    EXPECT_NEAR(world[0], x, 1e-3) << pixel.x << "," << pixel.y;
    EXPECT_NEAR(world[1], y, 1e-3) << pixel.x << "," << pixel.y;
    const PixelPoint back = view.WorldToPixel(x, y);
    EXPECT_NEAR(back.x, pixel.x, 1e-2);
    EXPECT_NEAR(back.y, pixel.y, 1e-2);
  }
  // The camera's centre is drawn mid-window, and world y grows up the screen.
  const PixelPoint centre = view.WorldToPixel(-56, -75);
  EXPECT_NEAR(centre.x, 640, 1e-3);
  EXPECT_NEAR(centre.y, 360, 1e-3);
  EXPECT_LT(view.WorldToPixel(-56, -74).y, centre.y);
  EXPECT_FLOAT_EQ(view.PixelsPerUnit(), 720.0F / (2.0F * camera.orthographicSize));
}

TEST_F(MapViewTest, ZoomKeepsThePointUnderThePointerAndStaysInBounds) {
  const PixelPoint at{1000, 200};
  float beforeX = 0;
  float beforeY = 0;
  view.PixelToWorld(at, beforeX, beforeY);
  ASSERT_TRUE(view.Zoom(1.5F, at));
  EXPECT_NEAR(camera.orthographicSize, 5.0F / 1.5F, 1e-4);
  float afterX = 0;
  float afterY = 0;
  view.PixelToWorld(at, afterX, afterY);
  EXPECT_NEAR(afterX, beforeX, 1e-3);
  EXPECT_NEAR(afterY, beforeY, 1e-3);
  // The camera does not drift back afterwards: the pan target moved with it.
  const float centreX = view.CentreX();
  view.Update(1.0F);
  EXPECT_NEAR(view.CentreX(), centreX, 1e-4);

  view.Zoom(1000.0F, at);
  EXPECT_FLOAT_EQ(camera.orthographicSize, MapView::MIN_ORTHOGRAPHIC_SIZE);
  view.Zoom(0.0001F, at);
  EXPECT_FLOAT_EQ(camera.orthographicSize, MapView::MAX_ORTHOGRAPHIC_SIZE);
  EXPECT_FALSE(view.Zoom(0.0F, at));
}

TEST_F(MapViewTest, DragsAndZoomsHonourThePermissions) {
  camera.SetPanAllowed(false);
  camera.SetZoomAllowed(false);
  EXPECT_FALSE(view.Drag(100, 0));
  EXPECT_FALSE(view.Zoom(2.0F, {0, 0}));
  EXPECT_FLOAT_EQ(view.CentreX(), -56.0F);
  EXPECT_FLOAT_EQ(camera.orthographicSize, 5.0F);

  camera.SetPanAllowed(true);
  // Dragging right by one world unit's pixels and down by one moves the camera left and up: the map follows.
  ASSERT_TRUE(view.Drag(view.PixelsPerUnit(), view.PixelsPerUnit()));
  EXPECT_NEAR(view.CentreX(), -57.0F, 1e-4);
  EXPECT_NEAR(view.CentreY(), -74.0F, 1e-4);
  EXPECT_NEAR(camera.PanTarget()[0], -57.0F, 1e-4);
}

TEST_F(MapViewTest, TheCameraEasesToAPanTargetTheGameSets) {
  camera.SetPanTarget({-46, -69, 0});
  view.Update(1.0F / 60.0F);
  EXPECT_GT(view.CentreX(), -56.0F);
  EXPECT_LT(view.CentreX(), -46.0F) << "one frame does not jump all the way";
  for (int frame = 0; frame < 240; ++frame) {
    view.Update(1.0F / 60.0F);
  }
  EXPECT_FLOAT_EQ(view.CentreX(), -46.0F);
  EXPECT_FLOAT_EQ(view.CentreY(), -69.0F);
  // The camera the game reads follows the drawn one.
  const auto world = camera.ScreenToWorld(view.PixelToScreen({640, 360}));
  EXPECT_NEAR(world[0], -46.0F, 1e-3);
  EXPECT_NEAR(world[1], -69.0F, 1e-3);
}

TEST_F(MapViewTest, TheZoomOutLimitShowsTheWholeBoxItIsFittedTo) {
  struct Case {
    const char* what;
    MapView::Box box;
  };
  const Case cases[] = {
      {"tall", {-10, -40, 10, 40}},
      {"wide", {-60, -5, 60, 5}},
      {"the shipped map", {-40.5F, -30.5F, 41.0F, 30.5F}},
  };
  for (const Case& c : cases) {
    view.FitZoomOutLimit(c.box.left, c.box.bottom, c.box.right, c.box.top);
    view.JumpTo((c.box.left + c.box.right) * 0.5F, (c.box.bottom + c.box.top) * 0.5F);
    view.Zoom(0.0001F, {640, 360});
    const MapView::Box seen = view.VisibleWorld();
    EXPECT_LE(seen.left, c.box.left) << c.what;
    EXPECT_GE(seen.right, c.box.right) << c.what;
    EXPECT_LE(seen.bottom, c.box.bottom) << c.what;
    EXPECT_GE(seen.top, c.box.top) << c.what;
    // Not much more than the box: its longer side nearly fills the window.
    EXPECT_LT(std::min(seen.right - seen.left - (c.box.right - c.box.left),
                       seen.top - seen.bottom - (c.box.top - c.box.bottom)),
              0.1F * (seen.top - seen.bottom))
        << c.what;
  }
  // A small area keeps the usual limit; a camera left further out than a new, nearer limit comes in.
  view.FitZoomOutLimit(-2, -2, 2, 2);
  EXPECT_FLOAT_EQ(view.ZoomOutLimit(), MapView::MAX_ORTHOGRAPHIC_SIZE);
  view.Update(0.1F);
  EXPECT_FLOAT_EQ(camera.orthographicSize, MapView::MAX_ORTHOGRAPHIC_SIZE);
  view.FitZoomOutLimit(-1e9F, -1e9F, 1e9F, 1e9F);
  EXPECT_FLOAT_EQ(view.ZoomOutLimit(), MapView::FARTHEST_ORTHOGRAPHIC_SIZE);
}

TEST_F(MapViewTest, PanToEasesThereUnlessPanningIsLocked) {
  ASSERT_TRUE(view.PanTo(10, 20));
  for (int i = 0; i < 100; ++i) {
    view.Update(0.1F);
  }
  EXPECT_FLOAT_EQ(view.CentreX(), 10.0F);
  EXPECT_FLOAT_EQ(view.CentreY(), 20.0F);
  camera.SetPanAllowed(false);
  EXPECT_FALSE(view.PanTo(-5, -5));
  view.Update(1.0F);
  EXPECT_FLOAT_EQ(view.CentreX(), 10.0F);
}

}  // namespace
}  // namespace quorvale::app
