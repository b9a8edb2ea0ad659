/*
 * Checks how a harvest vehicle turns its tier and level into driving values, prices and pictures,
 * and how it keeps its route and status. Tier and level combine into one running level that keys
 * the level table, while the tier alone picks the record with price and sprites. The level table
 * is handed over by pointer, so the tests declare it ahead of the vehicle and it outlives it.
 * Route ends, resource and status are set directly on the vehicle, and listeners record what it
 * announces. The last test clones a vehicle and checks what the two share.
 */
#include "routes/harvest.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/resource.h"

namespace quorvale::routes {
namespace {

std::unique_ptr<economy::Resource> NamedResource(const std::string& name) {
  auto resource = std::make_unique<economy::Resource>();
  resource->SetName(name);
  return resource;
}

std::unique_ptr<economy::Build> NamedBuild(const std::string& name) {
  auto build = std::make_unique<economy::Build>();
  build->SetName(name);
  return build;
}

// A tier spans five levels, so tier 2 at level 3 is (2 - 1) * 5 + 3 = 8 and reads the entry under
// key 8. Key 3 is filled too, with other values, so a lookup that ignored the tier would be
// noticed.
TEST(HarvestTest, LevelValuesComeFromTheEntryOfTheLevelAcrossTiers) {
  HarvestLevelTable table;
  table[8] = HarvestLevel{3.5F, 0.1F, 1.25F, 30, {}};
  table[3] = HarvestLevel{1.5F, 0.2F, 2.0F, 10, {}};
  Harvest harvest;
  harvest.SetHarvestLevels(&table);
  harvest.SetTier(2);
  harvest.SetLevel(3);

  EXPECT_EQ(harvest.FullLevel(), 8);
  EXPECT_EQ(harvest.GetHarvestLevel(2, 3), &table.at(8));
  EXPECT_EQ(harvest.GetHarvestLevel(1, 3), &table.at(3));
  EXPECT_EQ(harvest.Speed(), 3.5F);
  EXPECT_EQ(harvest.RotateTime(), 0.1F);
  EXPECT_EQ(harvest.LoadingSpeed(), 1.25F);
  EXPECT_EQ(harvest.Capacity(), 30);
  // Level 5 of a tier leads to the first level of the next one, which is how upgrades find their next entry.
  EXPECT_EQ(harvest.GetHarvestLevel(1, 5 + 1), harvest.GetHarvestLevel(2, 1));
}

TEST(HarvestTest, WithoutAnEntryTheVehicleDrivesOnTheDefaults) {
  HarvestLevelTable table;
  // Each number in this entry is 9, so a fallback to the first level would show. Tier 3 covers
  // keys 11 to 15, which are absent, and a vehicle with no table must give the same defaults.
  table[1] = HarvestLevel{9.0F, 9.0F, 9.0F, 9, {}};
  Harvest withTable;
  withTable.SetHarvestLevels(&table);
  withTable.SetTier(3);
  Harvest withoutTable;

  for (const Harvest* harvest : {&withTable, &withoutTable}) {
    EXPECT_EQ(harvest->GetHarvestLevel(harvest->Tier(), harvest->Level()), nullptr);
    EXPECT_EQ(harvest->Speed(), 2.0F);
    EXPECT_EQ(harvest->RotateTime(), 0.3F);
    EXPECT_EQ(harvest->LoadingSpeed(), 0.0F);
    EXPECT_EQ(harvest->Capacity(), 1);
  }
}

TEST(HarvestTest, SettingALevelAboveFiveTakesOneTierStep) {
  struct Case {
    int32_t tier;
    int32_t set;
    int32_t wantTier;
    int32_t wantLevel;
  };
  for (const Case& c : {Case{1, 5, 1, 5}, Case{1, 6, 2, 1}, Case{2, 6, 3, 1}, Case{1, 1, 1, 1},
                        // A single assignment never steps more than one tier, whatever the value.
                        Case{1, 12, 2, 7}}) {
    Harvest harvest;
    // The tier has to be set first, because SetLevel may raise it: 6 at tier 1 becomes tier 2,
    // level 1, and a later SetTier would overwrite that step. Five is taken off once, so 12 leaves
    // level 7.
    harvest.SetTier(c.tier);
    harvest.SetLevel(c.set);
    EXPECT_EQ(harvest.Tier(), c.wantTier) << "tier " << c.tier << ", level set to " << c.set;
    EXPECT_EQ(harvest.Level(), c.wantLevel) << "tier " << c.tier << ", level set to " << c.set;
  }
}

TEST(HarvestTest, PricePairsTheTwoListsUpToTheShorterAndFollowsTheTier) {
  const auto iron = NamedResource("IronIngot");
  const auto glass = NamedResource("Glass");
  const auto part = NamedResource("SimpleComponent");
  // Index 0 belongs to tier 1. Its three resources meet two counts, so the third resource gets no
  // price entry; at index 1 one resource meets two counts and the 8 is ignored.
  auto tiers = std::make_shared<std::vector<HarvestTier>>(2);
  (*tiers)[0].PriceResources = {iron.get(), glass.get(), part.get()};
  (*tiers)[0].PriceCounts = {10, 4};
  (*tiers)[0].Sprite = "tier1.png";
  (*tiers)[1].PriceResources = {part.get()};
  (*tiers)[1].PriceCounts = {3, 8};
  (*tiers)[1].Sprite = "tier2.png";
  (*tiers)[1].Sprites[5] = "tier2_left_up.png";
  Harvest harvest;
  harvest.SetTiers(tiers);

  auto price = harvest.Price();
  ASSERT_EQ(price.size(), 2U);
  EXPECT_EQ(price[0].resource, iron.get());
  EXPECT_EQ(price[0].count, 10);
  EXPECT_EQ(price[1].resource, glass.get());
  EXPECT_EQ(price[1].count, 4);
  EXPECT_EQ(harvest.Sprite(), "tier1.png");

  harvest.SetTier(2);
  price = harvest.Price();
  ASSERT_EQ(price.size(), 1U);
  EXPECT_EQ(price[0].resource, part.get());
  EXPECT_EQ(price[0].count, 3);
  ASSERT_NE(harvest.Sprites(), nullptr);
  EXPECT_EQ((*harvest.Sprites())[5], "tier2_left_up.png");

  // A tier the record does not author (a stored vehicle of a shortened catalogue) has no price and no pictures.
  harvest.SetTier(3);
  EXPECT_TRUE(harvest.Price().empty());
  EXPECT_EQ(harvest.Sprite(), "");
  EXPECT_EQ(harvest.Sprites(), nullptr);
}

TEST(HarvestTest, SameRouteComparesNamesAndNeedsARoute) {
  const auto oil = NamedResource("Oil");
  const auto oilCopy = NamedResource("Oil");
  const auto water = NamedResource("Water");
  auto well = NamedBuild("Well");
  auto wellCopy = NamedBuild("Well");
  auto refinery = NamedBuild("Refinery");

  Harvest freeOne;
  Harvest freeTwo;
  EXPECT_FALSE(freeOne.IsOnRoute());
  // Both vehicles hold the same null ends and resource, yet two missing routes must not count as a
  // shared one.
  EXPECT_FALSE(freeOne.SameRoute(freeTwo));

  auto onRoute = [&](economy::Build* from, economy::Build* to, const economy::Resource* resource) {
    auto harvest = std::make_unique<Harvest>();
    harvest->SetFromBuild(from);
    harvest->SetToBuild(to);
    harvest->SetResource(resource);
    return harvest;
  };
  auto driving = onRoute(well.get(), refinery.get(), oil.get());
  EXPECT_TRUE(driving->IsOnRoute());
  // Other objects with the same names are the same route.
  EXPECT_TRUE(driving->SameRoute(*onRoute(wellCopy.get(), refinery.get(), oilCopy.get())));
  EXPECT_FALSE(driving->SameRoute(*onRoute(well.get(), refinery.get(), water.get())));
  EXPECT_FALSE(driving->SameRoute(*onRoute(refinery.get(), well.get(), oil.get())));
  EXPECT_FALSE(driving->SameRoute(freeOne));
  EXPECT_FALSE(freeOne.SameRoute(*driving));
  // Half a route is not a route.
  auto half = onRoute(well.get(), refinery.get(), nullptr);
  EXPECT_FALSE(half->IsOnRoute());
  EXPECT_FALSE(half->SameRoute(*driving));
}

TEST(HarvestTest, RouteChangesAreAnnouncedOnlyForTheResourceAndDeletion) {
  const auto oil = NamedResource("Oil");
  auto well = NamedBuild("Well");
  Harvest harvest;
  int changes = 0;
  auto connection = harvest.OnRouteChange.Connect([&] { ++changes; });

  // Setting the ends does not call the listener, so the resource goes last: whoever reacts to it
  // then finds both ends in place. One building serves as both ends here, which the setters
  // accept.
  harvest.SetFromBuild(well.get());
  harvest.SetToBuild(well.get());
  EXPECT_EQ(changes, 0);
  harvest.SetResource(oil.get());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(harvest.IsOnRoute());
  harvest.DeleteRoute();
  // Clearing two ends and a resource counts as one announcement, so the total goes from 1 to 2.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(harvest.FromBuild(), nullptr);
  EXPECT_EQ(harvest.ToBuild(), nullptr);
  EXPECT_EQ(harvest.Resource(), nullptr);
}

TEST(HarvestTest, StatusIsAnnouncedOncePerChange) {
  Harvest harvest;
  std::vector<HarvestStatus> seen;
  auto connection = harvest.OnStatusChanged.Connect([&](HarvestStatus status) { seen.push_back(status); });

  // A new vehicle is already NORMAL, so this first call stays silent, as does the repeated
  // UNDERLOAD. Five calls yield three announcements.
  harvest.SetStatus(HarvestStatus::NORMAL);
  harvest.SetStatus(HarvestStatus::UNDERLOAD);
  harvest.SetStatus(HarvestStatus::UNDERLOAD);
  harvest.SetStatus(HarvestStatus::OVERLOAD);
  harvest.SetStatus(HarvestStatus::NORMAL);
  EXPECT_EQ(seen, (std::vector{HarvestStatus::UNDERLOAD, HarvestStatus::OVERLOAD, HarvestStatus::NORMAL}));
  EXPECT_EQ(harvest.Status(), HarvestStatus::NORMAL);
}

TEST(HarvestTest, CloneCopiesTheAuthoredFieldsAndRouteButNeitherStatusNorListeners) {
  const auto oil = NamedResource("Oil");
  auto well = NamedBuild("Well");
  auto refinery = NamedBuild("Refinery");
  HarvestLevelTable oldTable;
  HarvestLevelTable newTable;
  // Tier 2 at level 2 is full level 7. With this entry the copy's capacity is 12, while the empty
  // old table would give the default of 1.
  newTable[7] = HarvestLevel{4.0F, 0.3F, 1.0F, 12, {}};
  Harvest source;
  source.SetName("Liquid");
  source.SetTitle("Harvest/Liquid");
  source.SetDescription("Harvest/LiquidDescription");
  source.SetType(economy::ResourceType::LIQUID);
  source.SetTier(2);
  source.SetLevel(2);
  source.SetColonists(0);
  source.SetRoadTime(12.5F);
  source.SetTiers(std::make_shared<std::vector<HarvestTier>>(3));
  source.SetHarvestLevels(&oldTable);
  source.SetFromBuild(well.get());
  source.SetToBuild(refinery.get());
  source.SetResource(oil.get());
  source.SetStatus(HarvestStatus::OVERLOAD);
  int sourceCalls = 0;
  // The listeners are connected after the setup above, so the counter starts at zero and would
  // rise if calls on the copy reached the source's listeners.
  auto routeConnection = source.OnRouteChange.Connect([&] { ++sourceCalls; });
  auto statusConnection = source.OnStatusChanged.Connect([&](HarvestStatus) { ++sourceCalls; });

  auto copy = source.Clone(&newTable);
  EXPECT_EQ(copy->Name(), "Liquid");
  EXPECT_EQ(copy->Title(), "Harvest/Liquid");
  EXPECT_EQ(copy->Description(), "Harvest/LiquidDescription");
  EXPECT_EQ(copy->Type(), economy::ResourceType::LIQUID);
  EXPECT_EQ(copy->Tier(), 2);
  EXPECT_EQ(copy->Level(), 2);
  EXPECT_EQ(copy->Colonists(), 0);
  EXPECT_EQ(copy->RoadTime(), 12.5F);
  EXPECT_EQ(copy->FromBuild(), well.get());
  EXPECT_EQ(copy->ToBuild(), refinery.get());
  EXPECT_EQ(copy->Resource(), oil.get());
  // The shared pointers themselves are compared: the copy uses the source's tier records, so a
  // change to a tier reaches both.
  EXPECT_EQ(copy->TiersShared(), source.TiersShared());
  EXPECT_EQ(copy->HarvestLevels(), &newTable);
  EXPECT_EQ(copy->Capacity(), 12);
  EXPECT_EQ(copy->Status(), HarvestStatus::NORMAL);

  copy->SetStatus(HarvestStatus::UNDERLOAD);
  copy->DeleteRoute();
  EXPECT_EQ(sourceCalls, 0);
  EXPECT_TRUE(source.IsOnRoute());
}

}  // namespace
}  // namespace quorvale::routes
