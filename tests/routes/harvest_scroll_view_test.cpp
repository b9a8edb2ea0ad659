/*
 * Drives the panel in which a vehicle is picked for a route, against a RouteWorld holding the
 * resources, buildings, roads and routes. The usual path is Open, which shows the panel for a
 * resource and two buildings, then a Click on a row, which runs the action given to Show; here
 * that action records the vehicle and starts it. Recording doubles take the place of toasts,
 * sounds, tutorial and route list, so tests can count what the panel asked of them. Rows follow
 * route changes while the panel is open, which is why several tests change routes after opening
 * and read the rows again.
 */
#include "routes/harvest_scroll_view.h"

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "routes/harvest.h"
#include "routes/route_world.h"
#include "testing/recording_services.h"

namespace quorvale::routes {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::RouteWorld;

class HarvestScrollViewTest : public ::testing::Test {
 protected:
  HarvestScrollView::Platform Platform() { return {world.frames, world.frames.tweens(), world.camera, world.terms}; }
  HarvestScrollView::World World() {
    return {*world.resources, *world.builds, *world.routes, *world.roads, *world.inputController};
  }

  // Opens the panel for a route whose action starts that route with the chosen vehicle, as the building panels do.
  void Open(std::string_view res, std::string_view from, std::string_view to) {
    // The action copies the string views, not their text, so the text must outlive the panel's use
    // of the action. The callers pass string literals, which do.
    view.Show(world.R(res), world.B(from), world.B(to), [this, res, from, to](Harvest& harvest) {
      // Recorded before the start, whose result is not looked at: `chosen` tells that the action
      // ran, not that a route exists.
      chosen.push_back(&harvest);
      world.Start(harvest, from, to, res);
    });
  }
  // A short tap on the map, away from the panel.
  void Tap() {
    // A frame runs after the press and another after the release, so the panel meets the two
    // states in separate frames.
    world.input.Press({5, 5});
    world.Frame();
    world.input.Release();
    world.Frame();
  }
  // Finds a row by the identity of its vehicle, hidden rows included. Rows are rebuilt by Show and
  // swapped by RemoveItem, so tests look them up again instead of keeping a reference. A miss is
  // reported as a failure, and the first row is returned just to satisfy the return type, which
  // needs a panel with at least one row.
  HarvestScrollItem& RowOf(const Harvest& harvest) {
    for (const auto& item : view.Items()) {
      if (item->GetHarvest() == &harvest) {
        return *item;
      }
    }
    ADD_FAILURE() << "no row for " << harvest.Name();
    return *view.Items().front();
  }

  // Must stay above `view`: its initialiser calls Platform() and World(), which read this member,
  // and members are built in order of declaration.
  RouteWorld world;
  quorvale::testing::RecordingToasts toasts;
  RecordingVehicleChoiceSounds sounds;
  RecordingVehicleChoiceTutorial tutorial;
  RecordingRouteScroll routeScroll;
  HarvestScrollView view{Platform(), World(), {toasts, sounds, tutorial, routeScroll}};
  std::vector<Harvest*> chosen;
};

TEST_F(HarvestScrollViewTest, RowsListTheCompatibleVehiclesFirstByLevelThenTheUniversalOnesThenTheOthers) {
  Harvest& liquid3a = world.Grant(Harvest::NAME_LIQUID, 3);
  Harvest& solid1 = world.Grant(Harvest::NAME_SOLID, 1);
  Harvest& all7 = world.Grant(Harvest::NAME_ALL, 7);
  Harvest& loose2 = world.Grant(Harvest::NAME_LOOSE, 2);
  Harvest& liquid3b = world.Grant(Harvest::NAME_LIQUID, 3);
  Harvest& liquid1 = world.Grant(Harvest::NAME_LIQUID, 1);
  // Confirms that the universal vehicle has the highest level of the six; otherwise its place
  // below the liquid ones would prove nothing.
  ASSERT_EQ(all7.FullLevel(), 7);

  struct Case {
    std::string_view resource;
    std::vector<Harvest*> order;
    std::vector<bool> compatible;
  };
  // Matching vehicles are sorted by level, and the universal one follows them even at level 7.
  // Vehicles that cannot carry the resource are grouped by type and not by level: for Ore the
  // liquid ones read level 1, 3b, 3a, which is the reverse of the order in which they were
  // granted.
  const Case cases[] = {
      // Equal keys keep reverse list order: the level-3 liquid granted last comes first.
      {"Water", {&liquid3b, &liquid3a, &liquid1, &all7, &solid1, &loose2}, {true, true, true, true, false, false}},
      // Liquid (−0) sits above solid (−1) among the incompatible ones.
      {"Ore", {&loose2, &all7, &liquid1, &liquid3b, &liquid3a, &solid1}, {true, true, false, false, false, false}},
      {"Stone", {&solid1, &all7, &liquid1, &liquid3b, &liquid3a, &loose2}, {true, true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    // The panel is not closed between cases, so each opening must also replace the rows and tints
    // of the previous resource.
    Open(c.resource, "Deposit", "Storage");
    EXPECT_THAT(view.Harvests(), ElementsAreArray(c.order));
    ASSERT_EQ(view.Items().size(), c.order.size());
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(view.Items()[i]->GetHarvest(), c.order[i]) << i;
      EXPECT_EQ(view.Items()[i]->ImageTint(),
                c.compatible[i] ? HarvestScrollItem::WHITE : HarvestScrollView::INCOMPATIBLE_TINT)
          << i;
    }
    EXPECT_EQ(view.DescriptionText(), "Resource/" + std::string(c.resource));
  }
}

TEST_F(HarvestScrollViewTest, RowsHideWhileTheirVehicleDrivesAndTheEmptyStateFollowsTheFreeRows) {
  Open("Water", "Deposit", "Storage");
  EXPECT_TRUE(view.Items().empty());
  EXPECT_TRUE(view.EmptyStateVisible());

  Harvest& driving = world.Grant(Harvest::NAME_LIQUID);
  Harvest& freeLiquid = world.Grant(Harvest::NAME_LIQUID);
  Harvest& solid = world.Grant(Harvest::NAME_SOLID);
  // This vehicle drives to the Refinery while the panel is opened for the Storage: being on
  // another route is enough to hide its row.
  ASSERT_TRUE(world.Start(driving, "Deposit", "Refinery", "Water"));
  Open("Water", "Deposit", "Storage");

  EXPECT_FALSE(RowOf(driving).Visible());
  EXPECT_TRUE(RowOf(freeLiquid).Visible());
  EXPECT_TRUE(RowOf(solid).Visible());
  EXPECT_FALSE(view.EmptyStateVisible());

  // Started while the panel is open and without showing it again, so the row has to notice the
  // change by itself.
  ASSERT_TRUE(world.Start(freeLiquid, "Deposit", "Refinery", "Water"));
  // An incompatible free vehicle still counts as a free row.
  EXPECT_FALSE(view.EmptyStateVisible());
  ASSERT_TRUE(world.Start(solid, "Deposit", "Storage", "Stone"));
  EXPECT_FALSE(RowOf(solid).Visible());
  EXPECT_TRUE(view.EmptyStateVisible());

  // DeleteRoute takes the vehicle off its route but keeps the vehicle, so its row comes back and
  // the empty state goes.
  ASSERT_TRUE(world.routes->DeleteRoute(driving));
  EXPECT_TRUE(RowOf(driving).Visible());
  EXPECT_FALSE(view.EmptyStateVisible());
}

TEST_F(HarvestScrollViewTest, ChoosingAFreeCompatibleVehicleStartsTheRouteAndOpensTheRouteListOnIt) {
  Harvest& liquid = world.Grant(Harvest::NAME_LIQUID);
  Open("Water", "Deposit", "Refinery");

  // The click runs the action, which starts the route; that in turn hides the row and creates a
  // mover. The route list is then opened with the same resource and buildings the panel was shown
  // for, plus the chosen vehicle.
  RowOf(liquid).Click();
  EXPECT_THAT(chosen, ElementsAre(&liquid));
  EXPECT_TRUE(liquid.IsOnRoute());
  EXPECT_NE(world.Mover(liquid), nullptr);
  EXPECT_EQ(world.People().Count(), 1);
  EXPECT_FALSE(RowOf(liquid).Visible());
  ASSERT_EQ(routeScroll.openings.size(), 1U);
  const RecordingRouteScroll::Opening& opening = routeScroll.openings[0];
  EXPECT_EQ(opening.res, &world.R("Water"));
  EXPECT_EQ(opening.fromBuild, &world.B("Deposit"));
  EXPECT_EQ(opening.toBuild, &world.B("Refinery"));
  EXPECT_EQ(opening.curHarvest, &liquid);
  EXPECT_TRUE(view.IsActive());
}

TEST_F(HarvestScrollViewTest, TapsThatMustNotStartARoute) {
  Harvest& liquid = world.Grant(Harvest::NAME_LIQUID);
  Harvest& solid = world.Grant(Harvest::NAME_SOLID);
  Open("Water", "Deposit", "Refinery");

  // A vehicle that cannot carry water answers with a toast and one notification sound, and the
  // action is not run.
  RowOf(solid).Click();
  EXPECT_THAT(toasts.messages, ElementsAre(quorvale::testing::RecordingToasts::Message{
                                   "WrongResourceType", services::ToastPosition::Center, 1.0F}));
  EXPECT_EQ(sounds.notifications, 1);

  // With input disabled, a tap on a fitting vehicle is dropped. Input is enabled again at once
  // because the last part of the test needs its click to reach the action.
  world.inputController->SetEnabled(false);
  RowOf(liquid).Click();
  world.inputController->SetEnabled(true);

  EXPECT_TRUE(chosen.empty());
  EXPECT_FALSE(liquid.IsOnRoute());
  EXPECT_FALSE(solid.IsOnRoute());
  EXPECT_TRUE(routeScroll.openings.empty());

  // An action that closes the panel (the people ran out and the tutorial takes over) leaves the route list shut.
  view.Show(world.R("Water"), world.B("Deposit"), world.B("Refinery"), [this](Harvest&) { view.Close(); });
  // Looked up anew because the second Show rebuilt the rows.
  RowOf(liquid).Click();
  EXPECT_FALSE(view.IsActive());
  EXPECT_TRUE(routeScroll.openings.empty());
}

TEST_F(HarvestScrollViewTest, ADrivingVehicleIsShownOnTheMapInsteadOfChosen) {
  Harvest& liquid = world.Grant(Harvest::NAME_LIQUID);
  ASSERT_TRUE(world.Start(liquid, "Deposit", "Refinery", "Water"));
  world.Play(1.0);
  Open("Water", "Deposit", "Storage");

  // The route list swaps the hidden row for one that stays and shows the vehicle.
  view.RemoveItem(RowOf(liquid), liquid);
  // The lookup now finds the replacement row, which shows the busy marker where the first one was
  // hidden.
  HarvestScrollItem& row = RowOf(liquid);
  EXPECT_TRUE(row.Visible());
  EXPECT_TRUE(row.BusyMarker());
  EXPECT_FALSE(row.AvailableMarker());

  // Cleared so that the two pans below are the ones counted.
  world.camera.panTargets.clear();
  // Two ways lead to the same pan: a tap on the row and a call naming the vehicle. Neither runs
  // the action or touches the route, which still ends at the Refinery.
  row.Click();
  view.ClickHarvest(liquid);
  const hexmap::WorldPos at = world.Mover(liquid)->View().position;
  ASSERT_EQ(world.camera.panTargets.size(), 2U);
  for (const auto& target : world.camera.panTargets) {
    EXPECT_FLOAT_EQ(target[0], at.x);
    EXPECT_FLOAT_EQ(target[1], at.y);
  }
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(routeScroll.openings.empty());
  EXPECT_EQ(liquid.ToBuild(), &world.B("Refinery"));

  // A free vehicle has nothing to show: the camera stays.
  Harvest& idle = world.Grant(Harvest::NAME_LIQUID);
  log::Capture capture;
  // Selecting a vehicle that is not driving writes to the log and adds no third pan target.
  view.SelectHarvest(idle);
  EXPECT_EQ(world.camera.panTargets.size(), 2U);
  EXPECT_FALSE(capture.Lines().empty());
}

TEST_F(HarvestScrollViewTest, ATapAwayClosesThePanelOnlyAfterHalfASecond) {
  world.Grant(Harvest::NAME_LIQUID);
  int shows = 0;
  int closes = 0;
  Connection onShow = view.OnShow.Connect([&shows] { ++shows; });
  Connection onClose = view.OnClose.Connect([&closes] { ++closes; });
  Open("Water", "Deposit", "Refinery");
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(world.roads->Preview().visible);
  // The preview has one point for each entry of RoadBuilds between the two buildings.
  EXPECT_EQ(world.roads->Preview().points.size(),
            world.roads->RoadBuilds(world.B("Deposit"), world.B("Refinery")).size());

  // This tap takes two frames right after opening, well inside the half second, and is ignored.
  Tap();
  EXPECT_TRUE(view.IsActive());
  world.Play(0.5);
  // The waiting time is over by now, so the interface focus alone is what keeps the panel open for
  // the next tap.
  world.input.interfaceFocus = true;
  Tap();
  EXPECT_TRUE(view.IsActive());
  world.input.interfaceFocus = false;
  Tap();
  EXPECT_FALSE(view.IsActive());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(view.Items().empty());
  EXPECT_FALSE(world.roads->Preview().visible);
  EXPECT_EQ(routeScroll.pageClears, 1);

  // Closing a closed panel, or tapping beside it, must not announce the close a second time.
  view.Close();
  Tap();
  EXPECT_EQ(closes, 1);
}

TEST_F(HarvestScrollViewTest, OpeningAndClosingSlideThePanelAndMoveTheSideButtons) {
  EXPECT_FALSE(view.PanelActive());
  Open("Water", "Deposit", "Refinery");
  world.Play(0.4);
  EXPECT_TRUE(view.PanelActive());
  EXPECT_FLOAT_EQ(view.PanelHeight(), HarvestScrollView::PANEL_OPEN_HEIGHT);
  EXPECT_FLOAT_EQ(view.PagesHeight(), HarvestScrollView::PANEL_OPEN_HEIGHT);
  EXPECT_EQ(view.Buttons(), HarvestScrollView::BUTTONS_OPEN);

  // Showing again while open rebuilds the rows without sliding.
  const double openedAt = view.OpenTime();
  world.Grant(Harvest::NAME_SOLID);
  Open("Water", "Deposit", "Refinery");
  // An unchanged opening time shows that the second Show did not count as a new opening, while the
  // single row shows that the list was rebuilt.
  EXPECT_EQ(view.OpenTime(), openedAt);
  EXPECT_EQ(view.Items().size(), 1U);

  view.Close();
  world.Play(0.4);
  EXPECT_FALSE(view.PanelActive());
  EXPECT_FLOAT_EQ(view.PanelHeight(), HarvestScrollView::PANEL_CLOSED_HEIGHT);
  EXPECT_FLOAT_EQ(view.PagesHeight(), HarvestScrollView::PANEL_CLOSED_HEIGHT);
  EXPECT_EQ(view.Buttons(), HarvestScrollView::BUTTONS_CLOSED);

  // Reopened while sliding away: the interrupted close must not put the panel away afterwards.
  Open("Water", "Deposit", "Refinery");
  world.Play(0.4);
  view.Close();
  // One frame leaves the closing slide under way when the panel is opened again.
  world.Frame();
  Open("Water", "Deposit", "Refinery");
  // Long enough for the interrupted close to have finished as well, so a panel still active here
  // proves that it was dropped.
  world.Play(0.4);
  EXPECT_TRUE(view.PanelActive());
  EXPECT_FLOAT_EQ(view.PanelHeight(), HarvestScrollView::PANEL_OPEN_HEIGHT);
  EXPECT_EQ(view.Buttons(), HarvestScrollView::BUTTONS_OPEN);
}

TEST_F(HarvestScrollViewTest, TheCancelRouteStepShowsWhenNoVehicleOfTheExactTypeIsFreeOrOnThisRoute) {
  struct Case {
    std::string_view name;
    // Routes of the liquid vehicles: "" free, else the target of a water route from the deposit.
    std::vector<std::string_view> liquidTargets;
    bool universalFree;
    bool stepShown;
  };
  // The panel is opened for water from Deposit to Storage. A liquid vehicle bound for the Refinery
  // is busy elsewhere, while one bound for the Storage is already on this route and suppresses the
  // step. A free universal vehicle does not suppress it, as its type is not liquid.
  const Case cases[] = {
      {"every liquid busy elsewhere", {"Refinery", "Refinery"}, false, true},
      {"a universal vehicle is no liquid one", {"Refinery"}, true, true},
      {"one liquid on this very route", {"Refinery", "Storage"}, false, false},
      {"one liquid free", {"Refinery", ""}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, because the step depends on which vehicles exist and where they
    // drive.
    RouteWorld fresh;
    RecordingVehicleChoiceTutorial steps;
    RecordingRouteScroll scroll;
    scroll.allRoutesOpened = false;
    HarvestScrollView panel({fresh.frames, fresh.frames.tweens(), fresh.camera, fresh.terms},
                            {*fresh.resources, *fresh.builds, *fresh.routes, *fresh.roads, *fresh.inputController},
                            {toasts, sounds, steps, scroll});
    for (std::string_view target : c.liquidTargets) {
      Harvest& liquid = fresh.Grant(Harvest::NAME_LIQUID);
      if (!target.empty()) {
        ASSERT_TRUE(fresh.Start(liquid, "Deposit", target, "Water"));
      }
    }
    if (c.universalFree) {
      fresh.Grant(Harvest::NAME_ALL);
    }
    // Opened twice to show that the step and the list of routes come up once at most. No row is
    // tapped, so the action can be null.
    for (int opening = 0; opening < 2; ++opening) {
      panel.Show(fresh.R("Water"), fresh.B("Deposit"), fresh.B("Storage"), nullptr);
    }
    EXPECT_EQ(steps.cancelRouteShows, c.stepShown ? 1 : 0);
    EXPECT_EQ(scroll.allRoutesOpens, c.stepShown ? 1 : 0);
  }
}

TEST_F(HarvestScrollViewTest, TheTutorialTapChoosesTheTopFreeVehicle) {
  Harvest& best = world.Grant(Harvest::NAME_LIQUID, 3);
  Harvest& next = world.Grant(Harvest::NAME_LIQUID, 2);
  world.Grant(Harvest::NAME_LIQUID, 1);
  ASSERT_TRUE(world.Start(best, "Deposit", "Refinery", "Water"));
  Open("Water", "Deposit", "Storage");
  // Names no row: the panel itself picks the highest one whose vehicle is free. The level 3
  // vehicle is driving, so the choice falls on level 2.
  view.Click();
  EXPECT_THAT(chosen, ElementsAre(&next));
}

TEST_F(HarvestScrollViewTest, ADeletedVehicleLeavesThePanel) {
  Harvest& gone = world.Grant(Harvest::NAME_LIQUID);
  Harvest& kept = world.Grant(Harvest::NAME_LIQUID);
  ASSERT_TRUE(world.Start(kept, "Deposit", "Refinery", "Water"));
  Open("Water", "Deposit", "Refinery");
  EXPECT_FALSE(view.EmptyStateVisible());
  // Delete removes the vehicle itself, not just a route. The remaining one is driving and its row
  // is hidden, so the panel turns to its empty state although it still has a row.
  world.routes->Delete(gone);
  EXPECT_THAT(view.Harvests(), ElementsAre(&kept));
  ASSERT_EQ(view.Items().size(), 1U);
  EXPECT_EQ(view.Items()[0]->GetHarvest(), &kept);
  EXPECT_TRUE(view.EmptyStateVisible());
}

TEST_F(HarvestScrollViewTest, TheRouteControllersCloseReachesThePanel) {
  RecordingRouteScreens others;
  HarvestScrollScreens screens(others);
  // Without a view, the close is passed on to the wrapped screens.
  screens.CloseVehicleChoice();
  EXPECT_EQ(others.vehicleChoiceCloses, 1);

  screens.SetView(&view);
  Open("Water", "Deposit", "Refinery");
  // With a view set, the panel is closed and the wrapped screens hear nothing more, so their count
  // stays at 1. ShowRoutes is passed on to them even then.
  screens.CloseVehicleChoice();
  EXPECT_FALSE(view.IsActive());
  EXPECT_EQ(others.vehicleChoiceCloses, 1);
  screens.ShowRoutes();
  EXPECT_EQ(others.showRoutes, 1);
}

}  // namespace
}  // namespace quorvale::routes
