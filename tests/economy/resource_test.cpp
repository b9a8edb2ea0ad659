/*
 * Pins down the arithmetic and the notifications of a resource record: filling, taking, timed
 * unlimited supply, refill price, recipes and copying. Most tests make a record, attach a listener
 * where raises matter, act once and compare the returned amount with the count left behind. Tables
 * of cases cover the limits, such as full, empty, over capacity and the ends of the int32 range.
 */
#include "economy/resource.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "economy/global_resource.h"
#include "economy_test_support.h"

namespace quorvale::economy {
namespace {

using testing::FixedClock;
using testing::TermTable;

// Counts every OnChanged raise and remembers the last value.
struct ChangeProbe {
  // The listener captures this, so a probe must stay where it was built. It counts only raises
  // that come after it is attached, which leaves out the setup done by Slot.
  explicit ChangeProbe(Resource& resource)
      : connection(resource.OnChanged.Connect([this](int count) {
          ++raised;
          last = count;
        })) {}
  int raised = 0;
  // No case here announces -1, so this value means nothing has been raised yet.
  int last = -1;
  // Declared after the counters, so they are initialised before the listener is attached.
  Connection connection;
};

// SetCount assigns directly and does not clamp, which lets cases start over capacity, such as 60
// of 50.
std::unique_ptr<Resource> Slot(int32_t count, int32_t capacity) {
  auto resource = std::make_unique<Resource>();
  resource->SetName("Stone");
  resource->SetCapacity(capacity);
  resource->SetCount(count);
  return resource;
}

// Add returns what fitted, not what was left over: 45 of 50 plus 10 returns 5. Whether it raises
// depends on free room and not on the amount, so adding 0 to 40 of 50 raises, while adding 1 to a
// full slot stays silent.
TEST(ResourceTest, AddFillsUpToCapacityAndRaisesOnlyWhenSomethingFits) {
  struct Case {
    int32_t count, capacity, add, returned, after;
    bool raises;
  };
  const std::vector<Case> cases = {
      {45, 50, 10, 5, 50, true},       // partly fits
      {10, 50, 5, 5, 15, true},        // fits entirely
      {50, 50, 1, 0, 50, false},       // full
      {60, 50, 1, 0, 60, false},       // over capacity after a direct assignment
      {0, 50, INT_MAX, 50, 50, true},  // no wrap-around on a huge delivery
      {40, 50, 0, 0, 40, true},        // nothing to add still announces the count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " capacity " << c.capacity << " add " << c.add);
    auto slot = Slot(c.count, c.capacity);
    Resource& resource = *slot;
    ChangeProbe probe(resource);
    EXPECT_EQ(resource.Add(c.add), c.returned);
    EXPECT_EQ(resource.Count(), c.after);
    EXPECT_EQ(probe.raised, c.raises ? 1 : 0);
    if (c.raises) {
      EXPECT_EQ(probe.last, c.after);
    }
  }
}

// Both the flag and a far date are set, yet 48 of 50 still takes only 2 of the 10.
TEST(ResourceTest, AddIgnoresUnlimitedSupply) {
  auto slot = Slot(48, 50);
  Resource& resource = *slot;
  resource.SetInfinity(true);
  resource.SetInfinityDate(INT_MAX);
  EXPECT_EQ(resource.Add(10), 2);
  EXPECT_EQ(resource.Count(), 50);
}

// Supply counts as unlimited here only when the infinity flag is set and the slot is not an input.
// Then all 10 are handed out, the count stays at 4 and nothing is raised. Otherwise a count of 4
// yields 4, drops to 0 and raises once, and even an empty slot raises.
TEST(ResourceTest, RemoveTakesAtMostTheCountExceptFromAnUnlimitedOutput) {
  struct Case {
    const char* what;
    int32_t count;
    bool infinity, inResource;
    int32_t remove, returned, after;
    int raised;
  };
  const std::vector<Case> cases = {
      {"short of stock", 4, false, false, 10, 4, 0, 1},           {"enough stock", 20, false, false, 10, 10, 10, 1},
      {"empty still announces", 0, false, false, 3, 0, 0, 1},     {"unlimited output", 4, true, false, 10, 10, 4, 0},
      {"unlimited flag on an input", 4, true, true, 10, 4, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto slot = Slot(c.count, 50);
    Resource& resource = *slot;
    resource.SetInfinity(c.infinity);
    resource.SetInResource(c.inResource);
    ChangeProbe probe(resource);
    EXPECT_EQ(resource.Remove(c.remove), c.returned);
    EXPECT_EQ(resource.Count(), c.after);
    EXPECT_EQ(probe.raised, c.raised);
  }
}

TEST(ResourceTest, BoughtSupplyRunsUntilStrictlyBeforeItsDate) {
  Resource resource;
  EXPECT_FALSE(resource.IsInfinity(0));  // never bought
  resource.SetInfinityDate(1'700'000'000);
  EXPECT_TRUE(resource.IsInfinity(1'699'999'999));
  EXPECT_FALSE(resource.IsInfinity(1'700'000'000));
  EXPECT_FALSE(resource.IsInfinity(1'700'000'001));

  // Half a second before the date. The clock's milliseconds must be cut down to whole seconds,
  // because rounding up would reach the date and end the supply early.
  FixedClock before(1'699'999'999'500.0);
  {
    common::Epoch::ScopedClock clock(before);
    EXPECT_TRUE(resource.IsInfinity());
  }
  FixedClock at(1'700'000'000'000.0);
  common::Epoch::ScopedClock clock(at);
  EXPECT_FALSE(resource.IsInfinity());
}

// A new supply date goes out through OnChanged with the unchanged count, here 7, so count
// listeners also learn of supply changes. A new capacity uses its own signal only, and the
// remaining setters tested here are silent.
TEST(ResourceTest, SettersAnnounceOnlyCountSupplyAndCapacity) {
  auto slot = Slot(7, 50);
  Resource& resource = *slot;
  ChangeProbe probe(resource);
  int capacityRaised = 0;
  auto capacityConnection = resource.OnCapacityChanged.Connect([&] { ++capacityRaised; });

  resource.SetInfinityDate(123);
  EXPECT_EQ(probe.raised, 1);
  EXPECT_EQ(probe.last, 7);
  resource.SetCapacity(90);
  EXPECT_EQ(capacityRaised, 1);
  EXPECT_EQ(probe.raised, 1);

  resource.SetVisible(false);
  resource.SetInfinity(true);
  resource.SetInResource(true);
  resource.SetCountUses(2);
  EXPECT_EQ(probe.raised, 1);
  EXPECT_EQ(capacityRaised, 1);

  // These two raise their signals without altering any value, so listeners can be refreshed on
  // demand.
  resource.CountChanged();
  resource.CapacityChanged();
  EXPECT_EQ(probe.raised, 2);
  EXPECT_EQ(capacityRaised, 2);
  EXPECT_EQ(resource.Count(), 7);
  EXPECT_EQ(resource.Capacity(), 90);
}

// The price is the unit price times the free room, so it turns negative over capacity. In the last
// case the room is 4294967295, which does not fit in int32, so the subtraction itself must be done
// in a wider type before the result is clamped.
TEST(ResourceTest, BuyPriceTruncatesTowardZero) {
  struct Case {
    float price;
    int32_t capacity, count, expected;
  };
  const std::vector<Case> cases = {
      {1.5f, 50, 47, 4},                  // 4.5
      {0.5f, 50, 0, 25},                  // empty slot
      {2.0f, 50, 50, 0},                  // full slot
      {1.5f, 50, 53, -4},                 // over capacity: -4.5 truncates up
      {0.0f, 50, 0, 0},                   // free kind
      {3.0f, INT_MAX, INT_MIN, INT_MAX},  // beyond int32 saturates
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.price << " x (" << c.capacity << " - " << c.count << ")");
    auto slot = Slot(c.count, c.capacity);
    Resource& resource = *slot;
    resource.SetBuyPrice(c.price);
    // GetBuyPrice is the computed total for the slot, while BuyPrice, read in the copy test,
    // returns the unit price as it was set.
    EXPECT_EQ(resource.GetBuyPrice(), c.expected);
  }
}

TEST(ResourceTest, RecipeFollowsIngredientOrderAndSkipsUncountedIngredients) {
  Resource oil, water, acid, product;
  oil.SetName("Oil");
  water.SetName("Water");
  acid.SetName("Acid");
  EXPECT_FALSE(product.HasRecipe());
  EXPECT_FALSE(product.Recipe().has_value());

  // Ingredients and counts are paired by position: water gets 3, oil gets 2, and acid has no count
  // and drops out. The recipe points at the given resources, so they must outlive its use.
  product.SetIngredientResources({&water, &oil, &acid});
  product.SetIngredientCounts({3, 2});
  EXPECT_TRUE(product.HasRecipe());
  auto recipe = product.Recipe();
  ASSERT_TRUE(recipe.has_value());
  ASSERT_EQ(recipe->size(), 2u);
  EXPECT_EQ((*recipe)[0].resource, &water);
  EXPECT_EQ((*recipe)[0].count, 3);
  EXPECT_EQ((*recipe)[1].resource, &oil);
  EXPECT_EQ((*recipe)[1].count, 2);

  // Ingredients with no counts at all still make a recipe, an empty one.
  product.SetIngredientCounts({});
  ASSERT_TRUE(product.Recipe().has_value());
  EXPECT_TRUE(product.Recipe()->empty());
}

TEST(ResourceTest, TypeTitleIsTheLocalizedTypeName) {
  TermTable terms(
      std::map<std::string, std::string, std::less<>>{{"Liquid", "Flüssig"}, {"Solid", "Fest"}, {"Loose", "Lose"}});
  Resource resource;
  // One resource is retyped for each case, so the title has to follow the current type. ALL has no
  // term in the table and gives an empty title.
  const std::vector<std::pair<ResourceType, std::string>> cases = {{ResourceType::LIQUID, "Flüssig"},
                                                                   {ResourceType::SOLID, "Fest"},
                                                                   {ResourceType::LOOSE, "Lose"},
                                                                   {ResourceType::ALL, ""}};
  for (const auto& [type, title] : cases) {
    resource.SetType(type);
    EXPECT_EQ(resource.TypeTitle(terms), title);
  }
}

TEST(ResourceTest, CopyCarriesAuthoredAndCurrentStateButNoRoleUsesOrListeners) {
  Resource ingredient;
  Resource source;
  source.SetName("Fuel");
  source.SetTitle("Resource/Fuel");
  source.SetType(ResourceType::LOOSE);
  source.SetCapacity(70);
  source.SetCount(12);
  source.SetBuyPrice(2.5f);
  source.SetPriceInfinityHour(30);
  source.SetPriceInfinityDay(300);
  source.SetInfinityDate(999);
  source.SetInfinity(true);
  source.SetVisible(false);
  source.SetSprite("art/resources/fuel.svg");
  source.SetIngredientResources({&ingredient});
  source.SetIngredientCounts({4});
  // Role and uses are set to values other than those expected of the copy, so carrying them over
  // by mistake would fail the checks below.
  source.SetInResource(true);
  source.SetCountUses(3);
  source.SetObjectName("Fuel");
  // Attached after the setters, so the later check for zero raises covers both Copy and the change
  // made to the copy.
  ChangeProbe sourceProbe(source);

  auto copy = source.Copy();
  EXPECT_EQ(copy->Name(), "Fuel");
  EXPECT_EQ(copy->Title(), "Resource/Fuel");
  EXPECT_EQ(copy->Type(), ResourceType::LOOSE);
  EXPECT_EQ(copy->Capacity(), 70);
  EXPECT_EQ(copy->Count(), 12);
  EXPECT_EQ(copy->BuyPrice(), 2.5f);
  EXPECT_EQ(copy->PriceInfinityHour(), 30);
  EXPECT_EQ(copy->PriceInfinityDay(), 300);
  EXPECT_EQ(copy->InfinityDate(), 999);
  EXPECT_TRUE(copy->Infinity());
  EXPECT_FALSE(copy->Visible());
  EXPECT_EQ(copy->Sprite(), "art/resources/fuel.svg");
  // The ingredient list is copied as pointers: source and copy share the same ingredient record.
  EXPECT_EQ(copy->IngredientResources(), std::vector<const Resource*>{&ingredient});
  EXPECT_EQ(copy->IngredientCounts(), std::vector<int32_t>{4});
  EXPECT_FALSE(copy->InResource());
  EXPECT_EQ(copy->CountUses(), 0);
  EXPECT_EQ(copy->ObjectName(), "Fuel(Clone)");
  EXPECT_EQ(copy->OnChanged.SlotCount(), 0u);

  copy->SetCount(1);
  EXPECT_EQ(sourceProbe.raised, 0);
  EXPECT_EQ(source.Count(), 12);
  // Each copy appends its own "(Clone)" to the object name, while Name stays as it was.
  EXPECT_EQ(copy->Copy()->ObjectName(), "Fuel(Clone)(Clone)");
}

TEST(ResourceTest, GlobalCopyStaysGlobalAndKeepsItsDefaultCapacity) {
  GlobalResource people;
  EXPECT_EQ(people.DefaultCapacity(), 10);
  EXPECT_EQ(people.Capacity(), 50);
  EXPECT_TRUE(people.Visible());
  people.SetName("People");
  people.SetDefaultCapacity(25);
  people.SetCount(3);

  // Copying through the base type checks that the call is dispatched to GlobalResource; a plain
  // Resource copy would make the dynamic_cast return null.
  std::unique_ptr<Resource> copy = static_cast<const Resource&>(people).Copy();
  auto* global = dynamic_cast<GlobalResource*>(copy.get());
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->DefaultCapacity(), 25);
  EXPECT_EQ(global->Count(), 3);
  EXPECT_EQ(global->Name(), "People");
}

}  // namespace
}  // namespace quorvale::economy
