#include "routes/route_scroll_item_group.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "roads/road_editing_collaborators.h"
#include "routes/production_stats.h"
#include "routes/route_controller.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using testing::RouteWorld;

// Keeps every question in order but only the latest callback: a second question replaces the
// pending one while both texts stay in asked.
class RecordingDialogs final : public roads::RoadDialogs {
 public:
  void ShowConfirmation(std::string title, std::string text, std::function<void()> onOk) override {
    asked.push_back(title + "/" + text);
    pending = std::move(onOk);
  }
  void Confirm() {
    // The callback is taken out and cleared before it runs, so a question it asks in turn keeps
    // its own callback. The explicit nullptr is needed because a moved-from std::function has an
    // unspecified value.
    auto ok = std::move(pending);
    pending = nullptr;
    if (ok) {
      ok();
    }
  }
  std::vector<std::string> asked;
  std::function<void()> pending;
};

struct ListWorld {
  // The term function returns its argument unchanged, so recorded questions can be compared by
  // their terms. The list is built from world and dialogs, which must therefore stay declared
  // above it.
  ListWorld()
      : list({*world.resources, *world.routes, *world.builds, *world.inputController, world.store,
              [](std::string_view term) { return std::string(term); }},
             {world.services, dialogs}) {}

  // Each call grants another vehicle, so repeating a route puts a second vehicle on it instead of
  // restarting the first.
  Harvest& Drive(std::string_view from, std::string_view to, std::string_view resource,
                 std::string_view vehicle = Harvest::NAME_SOLID) {
    Harvest& harvest = world.Grant(vehicle);
    EXPECT_TRUE(world.Start(harvest, from, to, resource));
    return harvest;
  }
  std::vector<std::string> PageNames() const {
    std::vector<std::string> names;
    for (const auto& page : list.Pages()) {
      names.push_back(page->route.Resource->Name() + ":" + page->route.FromBuild->Name() + ">" +
                      page->route.ToBuild->Name() + "x" + std::to_string(page->route.Harvests->size()));
    }
    return names;
  }
  // The ends and the resource are read from the vehicle, so the tests take the route while it is
  // still being driven and keep it for checks after the removal.
  Route RouteOf(const Harvest& harvest) const {
    return {harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt};
  }

  RouteWorld world;
  RecordingDialogs dialogs;
  RouteScrollItemGroup list;
};

TEST(RouteScrollItemGroupTest, PagesPutTheRequestedRouteFirstAndAnEmptyOneWhenNoVehicleDrivesIt) {
  ListWorld w;
  w.Drive("Deposit", "Storage", "Stone");
  w.Drive("Deposit", "Tower", "Stone");
  w.Drive("Deposit", "Storage", "Stone");
  struct Case {
    const char* what;
    std::string_view from, to, resource;
    std::vector<std::string> pages;
  };
  // Three vehicles drive two routes. Asking for Tower moves its page ahead of Storage, while
  // asking for Wood adds a third page with zero vehicles in front of both.
  const std::vector<Case> cases = {
      {"a driven route", "Deposit", "Tower", "Stone", {"Stone:Deposit>Towerx1", "Stone:Deposit>Storagex2"}},
      {"no vehicle on it",
       "Deposit",
       "Storage",
       "Wood",
       {"Wood:Deposit>Storagex0", "Stone:Deposit>Storagex2", "Stone:Deposit>Towerx1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.list.Init(&w.world.R(c.resource), &w.world.B(c.from), &w.world.B(c.to), nullptr);
    EXPECT_EQ(w.PageNames(), c.pages);
    // A row in the list of all routes for every page that has vehicles.
    std::size_t withVehicles = 0;
    // Both cases count two here, although the Wood case has three pages: its empty page gets no
    // row.
    for (const auto& page : w.list.Pages()) {
      withVehicles += page->route.Harvests->empty() ? 0 : 1;
    }
    EXPECT_EQ(w.list.AllRoutesRows().size(), withVehicles);
  }
  // Opening all routes after the Wood request drops the empty page and brings back the order
  // without a requested route.
  w.list.OpenAllRoutes();
  EXPECT_TRUE(w.list.AllRoutesOnly());
  EXPECT_EQ(w.PageNames(), (std::vector<std::string>{"Stone:Deposit>Storagex2", "Stone:Deposit>Towerx1"}));
}

TEST(RouteScrollItemGroupTest, TheArrowsPageFromTheNearestPageAndWrapAtBothEnds) {
  ListWorld w;
  w.Drive("Deposit", "Storage", "Stone");
  w.Drive("Deposit", "Tower", "Stone");
  w.Drive("Deposit", "Storage", "Wood");
  w.list.OpenAllRoutes();
  ASSERT_EQ(w.list.Pages().size(), 3U);
  const float item = RouteScrollItemGroup::ITEM_HEIGHT;
  struct Case {
    const char* what;
    float height;
    bool up;
    int32_t page;
  };
  // The height is divided by the item height and rounded to a page before the arrow steps from it.
  // Ties go to the even page: 1.5 becomes 2, so up gives 1, and 0.5 becomes 0, so down gives 1.
  // Rounding halves upwards would make the last case end on 2.
  const std::vector<Case> cases = {
      {"down from the first", 0.0F, false, 1},
      {"up from the first goes to the last", 0.0F, true, 2},
      {"down from the last goes to the first", 2 * item, false, 0},
      {"280 is page 1 (1.496 rounds down)", 280.0F, false, 2},
      {"half way rounds to the even page", 1.5F * item, true, 1},
      {"half way between 0 and 1 rounds to 0", 0.5F * item, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting the height anew frees each case from the page on which the previous one stopped.
    w.list.SetContentHeight(c.height);
    if (c.up) {
      w.list.ScrollUp();
    } else {
      w.list.ScrollDown();
    }
    EXPECT_EQ(w.list.CurrentPage(), c.page);
    EXPECT_FLOAT_EQ(w.list.ContentHeight(), static_cast<float>(c.page) * item);
  }
  // Outside the pages a change is ignored.
  w.list.ChangePos(3);
  // With three pages the valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside. Page
  // 1 is left over from the last case.
  w.list.ChangePos(-1);
  EXPECT_EQ(w.list.CurrentPage(), 1);
}

TEST(RouteScrollItemGroupTest, TakingOffTheLastVehicleOfASpedUpRouteAsksFirst) {
  struct Case {
    const char* what;
    int vehicles;
    bool spedUp;
    bool asks;
  };
  for (const Case& c :
       {Case{"one of two on a sped-up route", 2, true, false}, Case{"the only one at normal speed", 1, false, false},
        Case{"the only one of a sped-up route", 1, true, true}}) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, since vehicles and route speeds would otherwise carry over.
    ListWorld w;
    std::vector<Harvest*> vehicles;
    for (int i = 0; i < c.vehicles; ++i) {
      vehicles.push_back(&w.Drive("Deposit", "Storage", "Stone"));
    }
    const Route route = w.RouteOf(*vehicles.front());
    if (c.spedUp) {
      ASSERT_TRUE(w.world.routes->IncRouteSpeed(route, 0));
    }
    w.list.Init(&w.world.R("Stone"), &w.world.B("Deposit"), &w.world.B("Storage"), nullptr);
    w.list.DeleteHarvestDialog(0, *vehicles.front());
    EXPECT_EQ(w.dialogs.asked.size(), c.asks ? 1U : 0U);
    // The vehicle is still driving only where a question is waiting; in the other cases it has
    // already been taken off.
    EXPECT_EQ(vehicles.front()->IsOnRoute(), c.asks);
    // Does nothing when no question was asked, so all three cases can share the checks below.
    w.dialogs.Confirm();
    EXPECT_FALSE(vehicles.front()->IsOnRoute());
    // The speed-up goes with the route's last vehicle, and stays while others drive it.
    EXPECT_EQ(w.world.routes->GetRouteSpeed(route), c.vehicles > 1 && c.spedUp ? 1.5F : 1.0F);
    EXPECT_EQ(w.list.AllRoutesRows().size(), c.vehicles > 1 ? 1U : 0U);
  }
}

TEST(RouteScrollItemGroupTest, ARouteGoesAtOnceAtNormalSpeedAndAfterTheConfirmationWhenSpedUp) {
  ListWorld w;
  Harvest& a = w.Drive("Deposit", "Storage", "Stone");
  Harvest& b = w.Drive("Deposit", "Storage", "Stone");
  Harvest& other = w.Drive("Deposit", "Tower", "Stone");
  w.list.OpenAllRoutes();
  w.list.DeleteRouteDialog(w.RouteOf(other));
  EXPECT_TRUE(w.dialogs.asked.empty());
  EXPECT_FALSE(other.IsOnRoute());

  const Route route = w.RouteOf(a);
  ASSERT_TRUE(w.world.routes->IncRouteSpeed(route, 0));
  w.list.DeleteRouteDialog(route);
  ASSERT_EQ(w.dialogs.asked, (std::vector<std::string>{"AllRoutesDeleteAllTitle/AllRoutesDeleteText"}));
  // Asking alone changes nothing: the vehicles keep driving until the confirmation.
  EXPECT_TRUE(a.IsOnRoute());
  w.dialogs.Confirm();
  EXPECT_FALSE(a.IsOnRoute());
  EXPECT_FALSE(b.IsOnRoute());
  EXPECT_TRUE(w.world.routes->RouteSpeeds().empty());
  EXPECT_TRUE(w.list.AllRoutesRows().empty());
  // All three vehicles are off their routes by now, so none of them may still be counted in
  // People.
  EXPECT_EQ(w.world.People().Count(), 0);
}

TEST(RouteScrollItemGroupTest, ASpeedUpIsBoughtByTheSecondTapOnTheSameRow) {
  ListWorld w;
  w.world.game.profileLevel = 3;
  w.Drive("Deposit", "Storage", "Stone");
  w.Drive("Deposit", "Tower", "Stone");
  w.list.OpenAllRoutes();
  ASSERT_EQ(w.list.AllRoutesRows().size(), 2U);
  EXPECT_TRUE(w.list.AllRoutesRows()[0]->SpeedPanel());

  w.list.TrySpeedUp(0);
  EXPECT_EQ(w.list.SpeedUpConfirm(), 0U);
  // A tap on another row only moves the confirmation.
  w.list.TrySpeedUp(1);
  EXPECT_EQ(w.list.SpeedUpConfirm(), 1U);
  EXPECT_TRUE(w.world.routes->RouteSpeeds().empty());

  w.list.TrySpeedUp(1);
  // The purchase clears the confirmation, so another tap on this row would have to start over.
  EXPECT_EQ(w.list.SpeedUpConfirm(), std::nullopt);
  const AllRoutesItemView& row = *w.list.AllRoutesRows()[1];
  EXPECT_FLOAT_EQ(row.Speed(), 1.5F);
  // The text is the gain over normal speed: 1.5 reads as 50%, and a row at 1.0 shows nothing.
  EXPECT_EQ(row.SpeedText(), "50%");
  EXPECT_EQ(w.list.AllRoutesRows()[0]->SpeedText(), "");

  // The tutorial's press buys at once on the last row.
  w.list.ClickSpeedUp();
  // One press takes the row from 1.5 to 2.0 with no confirming tap. The row is fetched from the
  // list again instead of reusing the earlier reference.
  EXPECT_FLOAT_EQ(w.list.AllRoutesRows()[1]->Speed(), 2.0F);
}

TEST(RouteScrollItemGroupTest, AnAllRoutesRowShrinksItsPicturesWithTheVehiclesAndTellsTheHourDelivered) {
  struct Case {
    int vehicles;
    AllRoutesItemView::CellSize cell;
    std::size_t sprites;
  };
  ListWorld w;
  ProductionStats stats;
  stats.RecordUnload("Stone", "Deposit", "Storage", 40, 1'800'000'000);
  // The counts sit on both sides of each size change: 1 to 2 and 4 to 5. Twelve vehicles show that
  // the pictures stop at nine.
  for (const Case& c : {Case{1, {80, 64}, 1}, Case{2, {55, 44}, 2}, Case{4, {55, 44}, 4}, Case{5, {35, 28}, 5},
                        Case{12, {35, 28}, 9}}) {
    SCOPED_TRACE(c.vehicles);
    std::vector<Harvest*> vehicles;
    for (int i = 0; i < c.vehicles; ++i) {
      // These vehicles are never started, because the row works from the list it is handed. Those
      // granted in earlier cases stay in the shared world without affecting the count.
      vehicles.push_back(&w.world.Grant());
    }
    AllRoutesItemView row;
    // The time passed in is 30 seconds after the recorded unload, so all 40 units fall within the
    // hour.
    row.Init({&w.world.R("Stone"), &w.world.B("Deposit"), &w.world.B("Storage"), vehicles},
             {*w.world.routes, stats, 2, 1'800'000'030});
    EXPECT_EQ(row.Cell(), c.cell);
    EXPECT_EQ(row.Sprites().size(), c.sprites);
    EXPECT_FALSE(row.SpeedPanel());
    EXPECT_EQ(row.DeliveredPerHour(), 40);
  }
}

}  // namespace
}  // namespace quorvale::routes
