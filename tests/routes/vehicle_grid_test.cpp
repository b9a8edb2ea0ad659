#include "routes/vehicle_grid.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/random.h"
#include "routes/route_controller.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using testing::RouteWorld;

struct Box {
  float left, bottom, right, top;
};

// What the grid must answer: every listed view in the box, in the list's order.
std::vector<const VehicleView*> Plain(const std::vector<const VehicleView*>& listed, Box box) {
  std::vector<const VehicleView*> inside;
  for (const VehicleView* view : listed) {
    const hexmap::WorldPos& at = view->position;
    if (at.x >= box.left && at.x <= box.right && at.y >= box.bottom && at.y <= box.top) {
      inside.push_back(view);
    }
  }
  return inside;
}

std::vector<const VehicleView*> Queried(const VehicleGrid& grid, Box box) {
  std::vector<const VehicleView*> found{nullptr};
  grid.Query(box.left, box.bottom, box.right, box.top, found);
  return found;
}

TEST(VehicleGridTest, BoxEdgesAndBucketEdgesAreInsideAndNegativeCoordinatesWork) {
  const float edge = VehicleGrid::BUCKET_SIZE;
  std::vector<std::unique_ptr<VehicleView>> views;
  std::vector<const VehicleView*> listed;
  VehicleGrid grid;
  for (const hexmap::WorldPos at : std::vector<hexmap::WorldPos>{
           {0, 0, 0}, {edge, edge, 0}, {-edge, -0.001F, 0}, {edge - 0.001F, -edge, 0}, {-3 * edge, 2.5F * edge, 0}}) {
    views.push_back(std::make_unique<VehicleView>());
    views.back()->position = at;
    listed.push_back(views.back().get());
    grid.Add(*views.back());
  }
  const Box boxes[] = {
      {0, 0, edge, edge},                                  // both corners on bucket edges and box edges
      {-edge, -edge, -0.001F, -0.001F},                    // only below zero
      {edge - 0.001F, -edge, edge - 0.001F, -edge},        // a box that is one point
      {-100 * edge, -100 * edge, 100 * edge, 100 * edge},  // wider than every bucket in use
      {1, 1, 0, 0},                                        // empty: right of its left edge is nothing
  };
  for (const Box& box : boxes) {
    EXPECT_EQ(Queried(grid, box), Plain(listed, box)) << box.left << " " << box.bottom;
  }
  EXPECT_EQ(Queried(grid, boxes[0]).size(), 2U);
  EXPECT_EQ(Queried(grid, boxes[3]).size(), 5U);
}

// A query puts its hits back in the order of adding whether they are few and far apart in that order or many and
// close together, and a box wider than the buckets in use still leaves out the buckets outside it.
TEST(VehicleGridTest, HitsComeBackInOrderWhetherFewAndFarApartOrMany) {
  constexpr int FLEET = 5000;
  std::vector<std::unique_ptr<VehicleView>> views;
  std::vector<const VehicleView*> listed;
  VehicleGrid grid;
  for (int i = 0; i < FLEET; ++i) {
    views.push_back(std::make_unique<VehicleView>());
    // Strewn along a line, so that neighbours on the line are far apart in the order of adding.
    const int at = (i * 2503) % FLEET;
    views.back()->position = {static_cast<float>(at) * 0.1F, static_cast<float>(i % 7) * 0.01F, 0.0F};
    listed.push_back(views.back().get());
    grid.Add(*views.back());
  }
  const Box boxes[] = {
      {99.65F, 0, 100.15F, 1},         // five vehicles over two buckets, far apart in the order
      {10, 0, 490, 1},                 // nearly all of them
      {-1000, -1000, 1000, 1000},      // wider than every bucket in use
      {-1000, -1000, 12, 1000},        // wider too, but it ends early on the line
      {120.02F, 0.015F, 380, 0.035F},  // a thin band: every seventh vehicle or so
  };
  const std::vector<const VehicleView*> few = Plain(listed, boxes[0]);
  ASSERT_EQ(few.size(), 5U);
  ASSERT_FALSE(std::is_sorted(few.begin(), few.end(), [](const VehicleView* a, const VehicleView* b) {
    return a->position.x < b->position.x;
  })) << "the order of adding must differ from the order along the line for the check to mean anything";
  for (const Box& box : boxes) {
    const std::vector<const VehicleView*> plain = Plain(listed, box);
    ASSERT_FALSE(plain.empty()) << box.left;
    EXPECT_EQ(Queried(grid, box), plain) << box.left;
  }
}

// Adds, removals and moves of every size in a random order, each step checked against the plain list; the removals
// outnumber what is left often enough that the grid renumbers its order many times.
TEST(VehicleGridTest, FollowsAddsRemovalsAndMovesInTheListsOrder) {
  Random random(20261224);
  std::vector<std::unique_ptr<VehicleView>> views;
  struct Listed {
    VehicleView* view;
    VehicleGrid::Handle handle;
  };
  std::vector<Listed> listed;
  VehicleGrid grid;
  auto place = [&random](VehicleView& view) {
    view.position = {random.Range(-60.0F, 60.0F), random.Range(-60.0F, 60.0F), 0.0F};
  };
  for (int step = 0; step < 6000; ++step) {
    const uint32_t action = random.Below(10);
    if (action < 3 || listed.empty()) {
      views.push_back(std::make_unique<VehicleView>());
      place(*views.back());
      listed.push_back({views.back().get(), grid.Add(*views.back())});
    } else if (action < 6) {
      // Runs of removals from the front empty most of the list now and then.
      const std::size_t count = std::min<std::size_t>(listed.size(), action == 5 ? 20 : 1);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = action == 5 ? 0 : random.Below(static_cast<uint32_t>(listed.size()));
        grid.Remove(listed[at].handle);
        listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(at));
      }
    } else {
      const Listed& moved = listed[random.Below(static_cast<uint32_t>(listed.size()))];
      hexmap::WorldPos& position = moved.view->position;
      if (action == 9) {
        place(*moved.view);
      } else {
        // Driving: small steps that now and then cross a bucket's edge.
        position.x += random.Range(-0.7F, 0.7F);
        position.y += random.Range(-0.7F, 0.7F);
      }
      grid.Moved(moved.handle);
    }
    ASSERT_EQ(grid.Size(), listed.size());
    std::vector<const VehicleView*> plain;
    for (const Listed& entry : listed) {
      plain.push_back(entry.view);
    }
    const float x = random.Range(-70.0F, 50.0F);
    const float y = random.Range(-70.0F, 50.0F);
    const Box box{x, y, x + random.Range(0.0F, 30.0F), y + random.Range(0.0F, 20.0F)};
    ASSERT_EQ(Queried(grid, box), Plain(plain, box)) << "step " << step;
  }
}

// The route controller's grid against its list while vehicles start, drive, wait at the buildings, are taken off and
// all stop.
TEST(VehicleGridTest, TheRouteControllersGridMatchesItsDrivingVehicles) {
  RouteWorld world;
  world.People().SetCapacity(100);
  auto check = [&world](const char* when) {
    std::vector<const VehicleView*> listed;
    for (const auto& controller : world.routes->MoveControllers()) {
      listed.push_back(&controller->View());
    }
    ASSERT_EQ(world.routes->Grid().Size(), listed.size()) << when;
    // The whole map, a strip around the road, and narrow windows along it that the vehicles drive through.
    std::vector<Box> boxes{{-100, -100, 100, 100}, {-100, 1.5F, 100, 3.0F}};
    for (float x = -1.0F; x < 30.0F; x += 2.5F) {
      boxes.push_back({x, 1.5F, x + 1.5F, 3.0F});
    }
    for (const Box& box : boxes) {
      ASSERT_EQ(Queried(world.routes->Grid(), box), Plain(listed, box)) << when << " " << box.left;
    }
  };
  std::vector<Harvest*> harvests;
  const char* const targets[] = {"Tower", "Storage"};
  for (int i = 0; i < 6; ++i) {
    harvests.push_back(&world.Grant());
    ASSERT_TRUE(world.Start(*harvests.back(), "Deposit", targets[i % 2], "Stone", i % 3 == 0));
  }
  check("started");
  bool anyMoved = false;
  const hexmap::WorldPos first = world.routes->MoveControllers()[0]->View().position;
  for (int frame = 0; frame < 400; ++frame) {
    world.Frame();
    check("driving");
    if (frame == 100) {
      EXPECT_TRUE(world.routes->DeleteRoute(*harvests[2]));
      check("one taken off");
    }
    if (frame == 200) {
      harvests.push_back(&world.Grant());
      ASSERT_TRUE(world.Start(*harvests.back(), "Deposit", "Tower", "Stone"));
      check("one more started");
    }
    const hexmap::WorldPos now = world.routes->MoveControllers()[0]->View().position;
    anyMoved = anyMoved || now.x != first.x || now.y != first.y;
  }
  EXPECT_TRUE(anyMoved) << "the vehicles must drive for the check to mean anything";
  world.routes->StopAllRoutes();
  check("all stopped");
  EXPECT_EQ(world.routes->Grid().Size(), 0U);
}

}  // namespace
}  // namespace quorvale::routes
