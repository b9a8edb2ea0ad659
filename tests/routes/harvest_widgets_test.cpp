/*
 * Checks the small pieces of vehicle interface as plain objects: level bars, list rows, the
 * counter of driving and owned vehicles, and the items for choosing a kind and then a tier. Rows
 * and counters are bound to vehicles of a RouteWorld, and the tests start, delete and reload
 * routes to see texts and markers follow without another Init. The choice items are built from one
 * hand-made vehicle whose tier table is shared, so a change in that table reaches an item already
 * on display.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/resource.h"
#include "platform/testing/table_localization.h"
#include "routes/harvest.h"
#include "routes/harvest_available_view.h"
#include "routes/harvest_choose_item.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_values.h"
#include "routes/route_world.h"
#include "testing/recording_services.h"

namespace quorvale::routes {
namespace {

using ::testing::ElementsAre;
using testing::RouteWorld;

// One character a bar: '.' empty, 'C' current, 'N' next.
std::string Bars(const HarvestValues& values) {
  std::string text;
  for (HarvestValues::Bar bar : values.Bars()) {
    text += bar == HarvestValues::Bar::Empty ? '.' : bar == HarvestValues::Bar::Current ? 'C' : 'N';
  }
  return text;
}

TEST(HarvestValuesTest, BarsUpToTheLevelAreCurrentAndTheOneAfterIsNext) {
  struct Case {
    int tier;
    int level;
    bool showNext;
    int barCount;
    std::string bars;
  };
  // A tier spans five levels, so tier 2 level 1 is the sixth overall: six current bars, then the
  // next one. Tier 3 level 5 is the fifteenth and fills the row. With five bars, the eighth level
  // of tier 2 level 3 fills them and leaves no place for a next bar.
  const Case cases[] = {
      {2, 1, true, 15, "CCCCCCN........"},
      {2, 1, false, 15, "CCCCCC........."},
      {1, 1, true, 15, "CN............."},
      // The last level has no bar after it.
      {3, 5, true, 15, "CCCCCCCCCCCCCCC"},
      // A layout with fewer bars than levels fills what it has.
      {2, 3, true, 5, "CCCCC"},
      {1, 5, true, 5, "CCCCC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bars);
    Harvest harvest;
    harvest.SetTier(c.tier);
    harvest.SetLevel(c.level);
    HarvestValues values(c.barCount);
    // This first call asks for the next bar, so a leftover N would show up in the row that expects
    // none.
    values.Init(harvest, true);
    // A second Init starts from empty bars.
    values.Init(harvest, c.showNext);
    EXPECT_EQ(Bars(values), c.bars);
  }
}

TEST(HarvestScrollItemTest, VisibilityAndMarkersFollowTheVehiclesRoute) {
  RouteWorld world;
  struct Case {
    bool hideOnRoute;
    bool hideOnNoRoute;
    // visible, available, busy: while free, then while on a route.
    std::array<bool, 3> free;
    std::array<bool, 3> driving;
  };
  // The markers appear just in the last case, where neither flag hides the row: available while
  // free, busy while driving. With either flag set, visibility alone carries the information.
  const Case cases[] = {
      {true, false, {true, false, false}, {false, false, false}},
      {false, true, {false, false, false}, {true, false, false}},
      // Hiding on route wins over hiding off route.
      {true, true, {true, false, false}, {false, false, false}},
      {false, false, {true, true, false}, {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hideOnRoute << c.hideOnNoRoute);
    Harvest& harvest = world.Grant(Harvest::NAME_SOLID, 2);
    HarvestScrollItem item;
    item.IsHideOnRoute = c.hideOnRoute;
    item.IsHideOnNoRoute = c.hideOnNoRoute;
    int taps = 0;
    item.Init(harvest, [&taps] { ++taps; });
    EXPECT_EQ(item.LevelText(), "2");
    EXPECT_EQ(item.Sprite(), "Solid/icon.png");
    // Reads the row afresh at each call. Init runs once per case, so the changes seen after
    // starting and deleting the route come from the row following its vehicle.
    auto shown = [&item] { return std::array<bool, 3>{item.Visible(), item.AvailableMarker(), item.BusyMarker()}; };
    EXPECT_EQ(shown(), c.free);
    ASSERT_TRUE(world.Start(harvest, "Deposit", "Storage", "Stone"));
    EXPECT_EQ(shown(), c.driving);
    ASSERT_TRUE(world.routes->DeleteRoute(harvest));
    EXPECT_EQ(shown(), c.free);
    // In the second case the row is hidden at this point, yet the tap is still counted: the row
    // does not filter taps by its own visibility.
    item.Click();
    EXPECT_EQ(taps, 1);
  }
}

TEST(HarvestScrollItemTest, SelectionAndTheDeleteButton) {
  RouteWorld world;
  Harvest& harvest = world.Grant();
  int deletes = 0;

  HarvestScrollItem plain;
  // A null action is accepted, and the later Click then does nothing.
  plain.Init(harvest, nullptr);
  Connection plainDelete = plain.OnDelete.Connect([&deletes] { ++deletes; });
  EXPECT_FALSE(plain.DeleteButton());
  // Without IsShowDelete the request is swallowed: OnDelete has a listener, but the count stays at
  // 0.
  plain.Delete();
  plain.Click();
  EXPECT_EQ(deletes, 0);

  HarvestScrollItem deletable;
  deletable.IsShowDelete = true;
  deletable.Init(harvest, nullptr);
  Connection onDelete = deletable.OnDelete.Connect([&deletes] { ++deletes; });
  EXPECT_TRUE(deletable.DeleteButton());
  deletable.Delete();
  EXPECT_EQ(deletes, 1);

  EXPECT_FALSE(deletable.Selected());
  deletable.SetSelected(true);
  EXPECT_TRUE(deletable.Selected());
  deletable.SetSelected(false);
  EXPECT_FALSE(deletable.Selected());
}

TEST(HarvestAvailableViewTest, CountsTheVehiclesOfItsTypeOnARouteAgainstThoseOwned) {
  RouteWorld world;
  Harvest& first = world.Grant(Harvest::NAME_LIQUID);
  world.Grant(Harvest::NAME_SOLID);
  HarvestAvailableView view(*world.routes, economy::ResourceType::LIQUID, "art/liquid.png");
  EXPECT_EQ(view.Text(), "0 / 1");

  Harvest& second = world.Grant(Harvest::NAME_LIQUID);
  // Exact type only: a universal vehicle is not a liquid one.
  Harvest& universal = world.Grant(Harvest::NAME_ALL);
  // The text follows new vehicles without a call to refresh it: the second liquid one raises the
  // total, the universal one does not.
  EXPECT_EQ(view.Text(), "0 / 2");
  ASSERT_TRUE(world.Start(second, "Deposit", "Refinery", "Water"));
  ASSERT_TRUE(world.Start(universal, "Deposit", "Refinery", "Oil"));
  EXPECT_EQ(view.Text(), "1 / 2");
  ASSERT_TRUE(world.Start(first, "Deposit", "Refinery", "Oil"));
  EXPECT_EQ(view.Text(), "2 / 2");
  // Deleting a driving vehicle lowers both numbers, from 2 / 2 to 1 / 1. Deleting just a route, as
  // done next, lowers the first number alone.
  world.routes->Delete(second);
  EXPECT_EQ(view.Text(), "1 / 1");
  ASSERT_TRUE(world.routes->DeleteRoute(first));
  EXPECT_EQ(view.Text(), "0 / 1");

  // Loading replaces every vehicle; the counter follows the new ones.
  ASSERT_TRUE(world.Start(first, "Deposit", "Refinery", "Water"));
  world.routes->SaveHarvests();
  // References to the old vehicles must not be used after this, which is why the test fetches the
  // loaded one from the list.
  world.routes->LoadHarvests();
  EXPECT_EQ(view.Text(), "1 / 1");
  Harvest& loaded = *world.routes->GetHarvestsByType(economy::ResourceType::LIQUID).front();
  // Changing the loaded vehicle's route moves the text, so the counter listens to the new object
  // and has not merely counted once.
  ASSERT_TRUE(world.routes->DeleteRoute(loaded));
  EXPECT_EQ(view.Text(), "0 / 1");
}

// Supplies a liquid vehicle with two tiers, the first enabled and the second not, with a required
// profile level of 5 and a price.
class HarvestChooseTest : public ::testing::Test {
 protected:
  HarvestChooseTest() {
    // Held by a shared pointer so that a test can change a tier later and have the items see it.
    auto tiers = std::make_shared<std::vector<HarvestTier>>(2);
    (*tiers)[0].Name = "Tanker";
    (*tiers)[0].Sprite = "tanker.png";
    (*tiers)[0].Enabled = true;
    (*tiers)[1].Name = "HeavyTanker";
    (*tiers)[1].ProfileLevel = 5;
    (*tiers)[1].Sprite = "heavy.png";
    // Three resources and two counts: the price has two entries.
    (*tiers)[1].PriceResources = {&world.R("Stone"), &world.R("Fuel"), &world.R("Wood")};
    (*tiers)[1].PriceCounts = {20, 3};
    harvest.SetName("Liquid");
    harvest.SetTitle("Harvest/Liquid");
    harvest.SetType(economy::ResourceType::LIQUID);
    harvest.SetLevel(2);
    harvest.SetTiers(std::move(tiers));
  }

  RouteWorld world;
  platform::testing::TableLocalization terms{{{"Harvest/Liquid", "Tanker truck"},
                                              {"ShortLevel", "Lv. {level}"},
                                              {"HarvestNeedLevel", "From level {level}"},
                                              {"UpgradeProfileLevel", "Reach level {level} first"}}};
  quorvale::testing::RecordingToasts toasts;
  Harvest harvest;
};

TEST_F(HarvestChooseTest, TheVehicleItemShowsItsKindAndTheResourcesItCarries) {
  HarvestChooseItem item(*world.resources, terms);
  int taps = 0;
  item.Init(harvest, [&taps] { ++taps; });
  EXPECT_EQ(item.TitleText(), "Tanker truck");
  EXPECT_EQ(item.Sprite(), "tanker.png");
  std::vector<std::string> names;
  for (const auto& resource : item.Resources()) {
    names.push_back(resource.name);
  }
  // The vehicle is liquid, so the item lists the world's liquid resources.
  EXPECT_THAT(names, ElementsAre("Oil", "Water", "Fuel"));
  EXPECT_EQ(item.Resources()[2].sprite, "art/fuel.png");
  item.SetCount(3);
  EXPECT_EQ(item.CountText(), "3");

  item.Click();
  // The tap before this call counts and the one after it does not, which leaves one.
  item.SetInactive();
  EXPECT_TRUE(item.Inactive());
  item.Click();
  EXPECT_EQ(taps, 1);
}

TEST_F(HarvestChooseTest, TheTierItemShowsACopyAtItsTierAndGuardsALockedTier) {
  HarvestChooseTierItem item(terms, toasts);
  std::vector<int32_t> chosen;
  // The item works on its own copy set to tier 2; the vehicle passed in stays at tier 1. The
  // callback receives the tier number.
  item.Init(harvest, 2, [&chosen](int32_t tier) { chosen.push_back(tier); });
  ASSERT_NE(item.Copy(), nullptr);
  EXPECT_EQ(item.Copy()->Tier(), 2);
  EXPECT_EQ(harvest.Tier(), 1);
  EXPECT_EQ(item.TierName(), "HeavyTanker");
  // Level 2 of tier 2 is shown as the overall level, 5 + 2 = 7, which matches the seven bars
  // checked below.
  EXPECT_EQ(item.LevelText(), "Lv. 7");
  EXPECT_EQ(item.NeedLevelText(), "From level 5");
  EXPECT_EQ(item.Sprite(), "heavy.png");
  EXPECT_THAT(item.Price(), ElementsAre(HarvestChoiceResource{"Stone", "art/stone.png", 20},
                                        HarvestChoiceResource{"Fuel", "art/fuel.png", 3}));
  EXPECT_EQ(Bars(item.Values()), "CCCCCCC........");
  item.SetCount(2);
  EXPECT_EQ(item.CountText(), "2");

  EXPECT_TRUE(item.Inactive());
  // A tap on the locked tier is answered with the profile level it needs, and the callback is not
  // run.
  item.Click();
  EXPECT_TRUE(chosen.empty());
  EXPECT_THAT(toasts.messages, ElementsAre(quorvale::testing::RecordingToasts::Message{
                                   "Reach level 5 first", services::ToastPosition::Bottom, 2.0F}));

  // The tiers are the catalogue's: unlocking them reaches an item already shown.
  (*harvest.TiersShared())[1].Enabled = true;
  // No Init runs after the unlock, so the item must read the lock from the shared tier.
  EXPECT_FALSE(item.Inactive());
  item.Click();
  EXPECT_THAT(chosen, ElementsAre(2));
  EXPECT_EQ(toasts.messages.size(), 1U);
}

TEST_F(HarvestChooseTest, ATierTheVehicleDoesNotHaveIsShownLockedAndIgnoresTaps) {
  HarvestChooseTierItem item(terms, toasts);
  bool chosen = false;
  // The table has two tiers, so tier 3 does not exist. Unlike a tier that is merely locked, it
  // answers a tap without a toast, since there is no required level to name.
  item.Init(harvest, 3, [&chosen](int32_t) { chosen = true; });
  EXPECT_TRUE(item.Inactive());
  EXPECT_TRUE(item.Price().empty());
  item.Click();
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(toasts.messages.empty());
}

}  // namespace
}  // namespace quorvale::routes
