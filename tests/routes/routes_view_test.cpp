/*
 * Opens a vehicle list on a small route world and checks which rows it shows, in what order, when
 * an upgrade goes through and when the stored value is written. ListWorld wires the view to the
 * world's routes, builds, input controller, store and services, and to a host that records the
 * calls it gets. Vehicles granted before Open reach the view through the list passed to it; those
 * granted afterwards must reach it without another call from the test. Expected rows are compared
 * as short strings, so order, level and driving state are checked together.
 */
#include "routes/routes_view.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "routes/route_controller.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using testing::RouteWorld;
using Filter = RoutesView::Filter;

// Counts calls or keeps the latest menu state, so a test can tell that Close undid what Open did.
class RecordingHost final : public VehicleListHost {
 public:
  void CloseOtherWindows() override { ++closedOthers; }
  void HideMenu() override { menuHidden = true; }
  void ShowMenu() override { menuHidden = false; }
  void OpenSpecialOfferCar() override { ++offers; }
  int closedOthers = 0;
  bool menuHidden = false;
  int offers = 0;
};

struct ListWorld {
  ListWorld()
      : view({*world.routes, *world.builds, *world.inputController, world.store,
              [](std::string_view term) { return std::string(term); }},
             world.services, host) {}

  // The pointers are borrowed: the world's route controller goes on owning the vehicles, so the
  // list is good only while they stay there.
  std::vector<Harvest*> Harvests() const {
    std::vector<Harvest*> list;
    for (const auto& harvest : world.routes->GetHarvests()) {
      list.push_back(harvest.get());
    }
    return list;
  }
  void Open() {
    // The callback captures this, so the ListWorld must stay in place for as long as the view may
    // call it.
    view.Open(Harvests(), [this] { ++upgradesSaved; });
  }
  // Turns each visible row into name:level and appends ":route" when the row is not parked, so a
  // driving loose vehicle of level 2 reads "Loose:2:route".
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const RoutesItemView* row : view.VisibleRows()) {
      names.push_back(row->GetHarvest()->Name() + ":" + std::to_string(row->GetHarvest()->FullLevel()) +
                      (row->Parking() ? "" : ":route"));
    }
    return names;
  }

  // Members are built in the order they are declared. The view takes references into world and
  // host, so it must come after both; it is then also destroyed before them.
  RouteWorld world;
  RecordingHost host;
  RoutesView view;
  int upgradesSaved = 0;
};

TEST(RoutesViewTest, FreeVehiclesComeFirstByKindFromLooseDownThenByLevel) {
  ListWorld list;
  // Granted out of order on purpose, so the expected list can only come from sorting.
  list.world.Grant(Harvest::NAME_LIQUID, 1);
  list.world.Grant(Harvest::NAME_LOOSE, 1);
  Harvest& driving = list.world.Grant(Harvest::NAME_LOOSE, 2);
  list.world.Grant(Harvest::NAME_SOLID, 2);
  list.world.Grant(Harvest::NAME_ALL, 1);
  list.world.Grant(Harvest::NAME_LIQUID, 2);
  ASSERT_TRUE(list.world.Start(driving, "Deposit", "Storage", "Stone"));

  list.Open();
  EXPECT_TRUE(list.view.IsOpen());
  EXPECT_FALSE(list.world.inputController->Enabled());
  EXPECT_TRUE(list.host.menuHidden);
  // Level 2 puts one liquid vehicle above the other. The driving loose one has the higher level of
  // its kind, yet goes last because free vehicles come first.
  EXPECT_EQ(list.Shown(),
            (std::vector<std::string>{"Loose:1", "Solid:2", "Liquid:2", "Liquid:1", "All:1", "Loose:2:route"}));

  list.view.Close();
  EXPECT_FALSE(list.view.IsOpen());
  EXPECT_TRUE(list.world.inputController->Enabled());
  EXPECT_FALSE(list.host.menuHidden);
}

TEST(RoutesViewTest, EachTabShowsItsKindAndPremiumShowsAnyAndTheAutomaticTanker) {
  ListWorld list;
  // LiquidAuto has the same level as Liquid and is granted after it, which sets up the tie in the
  // Liquid and All cases.
  for (std::string_view name :
       {Harvest::NAME_LIQUID, Harvest::NAME_SOLID, Harvest::NAME_LOOSE, Harvest::NAME_ALL, Harvest::NAME_LIQUID_AUTO}) {
    list.world.Grant(name, 1);
  }
  list.Open();
  struct Case {
    Filter filter;
    std::vector<std::string> shown;
    bool buyRows;
  };
  const std::vector<Case> cases = {
      // Equal keys: the vehicle listed later is placed above.
      {Filter::Liquid, {"LiquidAuto:1", "Liquid:1"}, false},
      {Filter::Solid, {"Solid:1"}, false},
      {Filter::Loose, {"Loose:1"}, false},
      {Filter::Premium, {"LiquidAuto:1", "All:1"}, true},
      {Filter::All, {"Loose:1", "Solid:1", "LiquidAuto:1", "Liquid:1", "All:1"}, false},
  };
  // One open list goes through all the tabs; the last case leaves it on All, which the tutorial
  // check below relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(RoutesView::FilterName(c.filter)));
    list.view.SelectFilter(c.filter);
    EXPECT_EQ(list.Shown(), c.shown);
    EXPECT_EQ(list.view.BuyRowsVisible(), c.buyRows);
    EXPECT_EQ(list.view.PremiumMarkerVisible(), !c.buyRows);
  }
  EXPECT_EQ(RoutesView::FilterNamed("Premium"), Filter::Premium);
  // Names are matched by case, and an unknown one gives an empty optional instead of a default
  // tab.
  EXPECT_EQ(RoutesView::FilterNamed("premium"), std::nullopt);

  // The storage upgrade tutorial holds the list where it is.
  list.world.tutorials.active = true;
  list.world.tutorials.type = services::TutorialType::STORAGE_UPGRADE;
  list.view.SelectFilter(Filter::Solid);
  EXPECT_EQ(list.view.SelectedFilter(), Filter::All);
  // Close is refused as well while the tutorial is active, so the list stays open.
  list.view.Close();
  EXPECT_TRUE(list.view.IsOpen());
}

TEST(RoutesViewTest, TheUpgradeStateFollowsTheStorageAndTheLevelTable) {
  // Level 2 costs 10 stone from the central storage; the table ends there.
  struct Case {
    const char* what;
    int32_t level;
    int32_t stone;
    bool upgradeShown;
    bool affordable;
    bool upgraded;
    int32_t stoneLeft;
  };
  const std::vector<Case> cases = {
      {"enough stone", 1, 25, true, true, true, 15},
      {"exactly enough", 1, 10, true, true, true, 0},
      {"too little stone: refused, nothing taken", 1, 9, true, false, false, 9},
      {"the last level has no upgrade", 2, 25, false, false, false, 25},
  };
  // Each case gets a world of its own, so stone, alerts and saved upgrades start afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListWorld list;
    Harvest& harvest = list.world.Grant(Harvest::NAME_SOLID, c.level);
    list.world.In("Storage", "Stone").SetCount(c.stone);
    list.Open();
    ASSERT_EQ(list.view.VisibleRows().size(), 1U);
    // The same row is read again after the upgrade, so it has to be redrawn in place, not
    // replaced.
    RoutesItemView& row = *list.view.VisibleRows().front();
    EXPECT_EQ(row.UpgradeVisible(), c.upgradeShown);
    EXPECT_EQ(row.Affordable(), c.affordable);
    EXPECT_EQ(row.LevelText(), "LEVEL " + std::to_string(c.level));
    if (c.upgradeShown) {
      ASSERT_EQ(row.NextPrice().size(), 1U);
      EXPECT_EQ(row.NextPrice().front().count, 10);
      EXPECT_EQ(row.NextPrice().front().held, c.stone);
    }
    const bool done = static_cast<bool>(list.view.OnUpgradeHarvest(row));
    EXPECT_EQ(done, c.upgraded);
    EXPECT_EQ(harvest.Level(), c.upgraded ? c.level + 1 : c.level);
    EXPECT_EQ(list.world.In("Storage", "Stone").Count(), c.stoneLeft);
    EXPECT_EQ(list.upgradesSaved, c.upgraded ? 1 : 0);
    // The row is drawn again from the vehicle: after an upgrade to the last level its button goes.
    EXPECT_EQ(row.UpgradeVisible(), c.upgradeShown && !c.upgraded);
    // Only a refusal for lack of stone raises an alert: 9 of 10 stone gives one, while a press at
    // the last level does nothing and gives none.
    EXPECT_EQ(list.world.alerts.open.size(), c.upgradeShown && !c.upgraded ? 1U : 0U);
  }
}

TEST(RoutesViewTest, AVehicleGrantedWhileOpenGetsTheTopRowAndTheAdDateIsStoredOnlyWhenItChanges) {
  ListWorld list;
  list.world.Grant(Harvest::NAME_SOLID, 2);
  list.Open();
  list.view.SelectFilter(Filter::Solid);
  list.world.Grant(Harvest::NAME_LIQUID, 1);
  list.world.Grant(Harvest::NAME_SOLID, 1);
  // Rows counts the liquid vehicle too, although the Solid tab hides it.
  ASSERT_EQ(list.view.Rows().size(), 3U);
  // The new row goes on top unsorted: by level, the solid vehicle of level 2 would stand first.
  EXPECT_EQ(list.view.Rows().front()->GetHarvest()->FullLevel(), 1);
  EXPECT_EQ(list.Shown(), (std::vector<std::string>{"Solid:1", "Solid:2"}));
  // The tutorial's press upgrades the row added last.
  list.world.In("Storage", "Stone").SetCount(10);
  EXPECT_TRUE(list.view.UpgrageFirstHarvest());
  EXPECT_EQ(list.view.Rows().front()->GetHarvest()->FullLevel(), 2);

  list.world.store.SetInt(RoutesView::SAVE_KEY, 1234);
  list.view.Load();
  EXPECT_EQ(list.view.NextAdDate(), 1234);
  // Read after SetInt and Load, so only a write made by Save could change the count.
  const int writes = list.world.store.writes[std::string(RoutesView::SAVE_KEY)];
  list.view.Save();
  EXPECT_EQ(list.world.store.writes[std::string(RoutesView::SAVE_KEY)], writes);
}

}  // namespace
}  // namespace quorvale::routes
