/*
 * Checks the pointers that stand at the screen edge for resource items outside the camera's view.
 * The fixture connects a real controller to a fake camera, a hand-driven clock and task runner,
 * and recorded services, while the `positions` map answers where an item lies. Tests place an item
 * through Add, then call UpdateBorderResources or step the frames, and read the view they got
 * back. Taps are judged by the camera's pan targets and the recorded analytics events.
 */
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_resources_item.h"
#include "economy/resource.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "routes/border_resources_controller.h"
#include "testing/recording_services.h"

namespace quorvale::routes {
namespace {

// A 100 x 50 pixel screen showing the world box (0, 0)-(10, 5), and one building with two marked items.
class BorderResourcesTest : public ::testing::Test {
 protected:
  BorderResourcesTest() {
    camera.pixelsPerUnit = 10;
    camera.origin = {0, 0, 0};
    camera.screenSize = {100, 50};
    stone.SetName("Stone");
    stone.SetSprite("art/resources/stone.svg");
    ore.SetName("Ore");
    mine.SetName("Mine");
    stoneItem.Init(stone, &mine, [] {});
    oreItem.Init(ore, &mine, [] {});
  }

  // The position is stored first because AddBorderResource adds no pointer for an item without
  // one. Adding the same item again replaces its pointer, so callers take the returned reference
  // anew after each call.
  BorderResourceView& Add(economy::BuildResourcesItem& item, hexmap::WorldPos at) {
    positions[&item] = at;
    controller.AddBorderResource(item);
    BorderResourceView* view = controller.Find(item);
    EXPECT_NE(view, nullptr);
    return *view;
  }

  // Members are built from top to bottom and later ones receive earlier ones: the epoch clock
  // takes the clock, the frames take the tasks, and the controller takes the camera, frames and
  // services. Keep that order when adding members.
  platform::testing::ManualClock clock;
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::testing::FakeCamera camera;
  quorvale::testing::RecordedServices services;
  std::map<const economy::BuildResourcesItem*, hexmap::WorldPos> positions;
  BorderResourcesController controller{
      {camera, frames, frames.tweens()},
      {services.analytics, services.tutorials,
       [this](const economy::BuildResourcesItem& item) -> std::optional<hexmap::WorldPos> {
         auto it = positions.find(&item);
         return it != positions.end() ? std::optional(it->second) : std::nullopt;
       }}};
  economy::Resource stone;
  economy::Resource ore;
  economy::Build mine;
  economy::BuildResourcesItem stoneItem{frames.tweens()};
  economy::BuildResourcesItem oreItem{frames.tweens()};
};

TEST_F(BorderResourcesTest, PointerShowsOnlyWhileItsItemIsOffScreenAndStandsAtTheNearestEdgePoint) {
  struct Case {
    const char* name;
    hexmap::WorldPos item;
    bool visible;
    std::array<float, 2> position;
    float arrowDegrees;
  };
  // World (14, 2) falls on pixel (140, 20) at 10 pixels a unit, and x is held at 100, giving (100,
  // 20). The arrow reads 0 when it points up and grows to the left, so left is 90 and right is
  // -90. Down and left is -225, the same direction as 135.
  const Case cases[] = {
      {"inside", {5, 2.5F, 0}, false, {50, 25}, 0},
      {"left", {-4, 2, 0}, true, {0, 20}, 90},
      {"right", {14, 2, 0}, true, {100, 20}, -90},
      {"above", {3, 9, 0}, true, {30, 50}, 0},
      {"below", {3, -2, 0}, true, {30, 0}, -180},
      {"beyond a corner", {-2, -2, 0}, true, {0, 0}, -225},
      {"on the edge still counts as seen", {10, 5, 0}, false, {100, 50}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BorderResourceView& view = Add(stoneItem, c.item);
    controller.UpdateBorderResources();
    EXPECT_EQ(view.Visible(), c.visible);
    EXPECT_FLOAT_EQ(view.Position()[0], c.position[0]);
    EXPECT_FLOAT_EQ(view.Position()[1], c.position[1]);
    // A hidden pointer's arrow is not compared; the 0 in those rows is a filler.
    if (c.visible) {
      EXPECT_NEAR(view.ArrowDegrees(), c.arrowDegrees, 0.01F);
    }
  }
  EXPECT_EQ(controller.Count(), 1) << "a second pointer for the same item replaces the first";
}

TEST_F(BorderResourcesTest, ScrollingTheMapUntilTheItemLeavesShowsThePointerEachFrame) {
  BorderResourceView& view = Add(stoneItem, {8, 2, 0});
  // No direct update call is made here: stepping the frames alone must refresh the pointer.
  frames.Step(0.02F);
  EXPECT_FALSE(view.Visible());
  camera.origin = {-5, 0, 0};  // The view slid left: x 8 is now beyond the right edge.
  frames.Step(0.02F);
  EXPECT_TRUE(view.Visible());
  // From the new origin, x 8 is 13 units in, pixel 130, which is held at the edge of 100.
  EXPECT_FLOAT_EQ(view.Position()[0], 100);
  EXPECT_FLOAT_EQ(view.Position()[1], 20);
}

TEST_F(BorderResourcesTest, TapMovesTheCameraToTheItemAndReportsItUnlessATutorialRuns) {
  BorderResourceView& view = Add(oreItem, {20, 3, 0});
  services.tutorials.active = true;
  view.Click();
  EXPECT_TRUE(camera.panTargets.empty());
  services.tutorials.active = false;
  view.Click();
  ASSERT_EQ(camera.panTargets.size(), 1U);
  // The camera goes to the item's x and y, but the depth comes from the controller and not from
  // the item.
  EXPECT_EQ(camera.panTargets[0], (platform::Camera::Vec3{20, 3, BorderResourcesController::PAN_DEPTH}));
  ASSERT_EQ(services.sink.Count("BorderResourceClick"), 1);
  const auto& event = services.sink.events.back();
  EXPECT_EQ(event.params, (std::vector<std::pair<std::string, std::string>>{{"Resource", "Ore"}, {"Build", "Mine"}}));
}

TEST_F(BorderResourcesTest, NoPointerForAnItemOffTheMapOrDuringTheRouteRepeatLesson) {
  controller.AddBorderResource(stoneItem);  // No map position known.
  EXPECT_EQ(controller.Count(), 0);
  positions[&stoneItem] = {1, 1, 0};
  services.tutorials.active = true;
  services.tutorials.type = services::TutorialType::ROUTE_CREATE_REPEAT;
  controller.AddBorderResource(stoneItem);
  EXPECT_EQ(controller.Count(), 0);
  // A tutorial is still active here. Changing just its type lets the pointer in, so the type
  // decides and not the mere presence of a tutorial.
  services.tutorials.type = services::TutorialType::ROUTE_CREATE;
  int announced = 0;
  auto connection = controller.onAddBorderResource.Connect([&](BorderResourceView&) { ++announced; });
  controller.AddBorderResource(stoneItem);
  EXPECT_EQ(controller.Count(), 1);
  EXPECT_EQ(announced, 1);
}

TEST_F(BorderResourcesTest, PulseRisesFallsRisesLessAndPausesThenEndsWithThePointers) {
  BorderResourceView& view = Add(stoneItem, {-5, 0, 0});
  EXPECT_EQ(view.Picture(), "art/resources/stone.svg");
  // Counted after the pointer was added, so the number includes its running pulse and must drop
  // once the pointers go.
  const std::size_t before = frames.tweens().ActiveCount();
  // One cycle takes 1.3 seconds: up to 1.2 at 0.25, back at 0.5, up to 1.1 at 0.65, back at 0.8,
  // then rest. The sample at 1.55 is 0.25 into the second cycle and so expects 1.2 again.
  const struct {
    float at;
    float scale;
  } samples[] = {{0.25F, 1.2F}, {0.5F, 1.0F}, {0.65F, 1.1F}, {0.8F, 1.0F}, {1.3F, 1.0F}, {1.55F, 1.2F}};
  float now = 0;
  for (const auto& sample : samples) {
    // The margin absorbs rounding in the summed steps. Without it, a sum just under 0.25 would run
    // one frame too many and sample the pulse late.
    while (now + 0.001F < sample.at) {
      frames.Step(0.05F);
      now += 0.05F;
    }
    EXPECT_NEAR(view.Scale(), sample.scale, 0.02F) << "at " << sample.at;
  }
  controller.RemoveBorderResources();
  EXPECT_EQ(controller.Count(), 0);
  EXPECT_LT(frames.tweens().ActiveCount(), before);
}

}  // namespace
}  // namespace quorvale::routes
