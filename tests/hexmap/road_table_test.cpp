#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "hexmap/road.h"
#include "hexmap_test_support.h"

namespace quorvale::hexmap {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<Cell> Keys(const RoadTable& table) {
  std::vector<Cell> keys;
  for (const auto& [cell, road] : table) {
    keys.push_back(cell);
  }
  return keys;
}

Road Level(int32_t level) {
  Road road;
  road.Level = level;
  return road;
}

TEST(RoadTableTest, EnumeratesInInsertionOrderAndRefillsTheMostRecentlyFreedSlotFirst) {
  const Cell a{0, 0}, b{1, 0}, c{2, 0}, d{3, 0}, e{4, 0}, f{5, 0}, g{6, 0};
  RoadTable table;
  for (Cell cell : {a, b, c, d}) {
    table.Insert(cell, Road{});
  }
  EXPECT_TRUE(table.Remove(b));
  EXPECT_TRUE(table.Remove(d));
  EXPECT_FALSE(table.Remove(d));
  EXPECT_THAT(Keys(table), ElementsAre(a, c));
  // e takes d's slot (removed last), f takes b's, g goes to the end.
  table.Insert(e, Road{});
  table.Insert(f, Road{});
  table.Insert(g, Road{});
  EXPECT_THAT(Keys(table), ElementsAre(a, f, c, e, g));
  EXPECT_EQ(table.Size(), 5u);

  // Replacing an entry keeps its position; Add leaves an existing entry alone.
  table.Insert(c, Level(3));
  EXPECT_FALSE(table.Add(c, Level(2)));
  EXPECT_TRUE(table.Add(b, Level(2)));
  EXPECT_THAT(Keys(table), ElementsAre(a, f, c, e, g, b));
  EXPECT_EQ(table.Find(c)->Level, 3);
  EXPECT_EQ(table.Find(b)->Level, 2);
  EXPECT_EQ(table.Find(d), nullptr);
  EXPECT_FALSE(table.Contains(d));
  EXPECT_EQ(&table.GetOrAdd(a), table.Find(a));

  // A copy enumerates the same way and keeps the free slots, so it goes on growing like the original.
  table.Remove(f);
  RoadTable copy = table;
  table.Insert(d, Road{});
  copy.Insert(d, Road{});
  EXPECT_THAT(Keys(copy), ElementsAre(a, d, c, e, g, b));
  EXPECT_EQ(copy, table);
  copy.Find(a)->Level = 3;
  EXPECT_EQ(table.Find(a)->Level, 1);
  EXPECT_NE(copy, table);

  RoadTable moved = std::move(copy);
  EXPECT_EQ(moved.Find(a)->Level, 3);
  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_THAT(Keys(table), IsEmpty());
  table.Insert(g, Road{});
  EXPECT_THAT(Keys(table), ElementsAre(g));
}

TEST(RoadTableTest, StaysConsistentThroughGrowthAndChurn) {
  RoadTable table;
  std::vector<Cell> order;
  for (int i = 0; i < 3000; ++i) {
    const Cell cell{i % 61 - 30, i / 61 - 25};
    table.Insert(cell, Level(i % 3 + 1));
    order.push_back(cell);
  }
  EXPECT_THAT(Keys(table), ElementsAreArray(order));
  // Free every third slot, from the back, then refill: the refills land in the freed slots front to back, because
  // the slot freed last (the frontmost) is taken first.
  for (int i = 2999; i >= 0; i -= 3) {
    ASSERT_TRUE(table.Remove(order[static_cast<std::size_t>(i)]));
  }
  for (int i = 2999; i >= 0; i -= 3) {
    EXPECT_EQ(table.Find(order[static_cast<std::size_t>(i)]), nullptr);
  }
  std::vector<Cell> refilled = order;
  for (int i = 2; i < 3000; i += 3) {
    const Cell fresh{1000 + i, -7};
    table.Insert(fresh, Level(2));
    refilled[static_cast<std::size_t>(i)] = fresh;
  }
  EXPECT_THAT(Keys(table), ElementsAreArray(refilled));
  EXPECT_EQ(table.Size(), 3000u);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_NE(table.Find(refilled[static_cast<std::size_t>(i)]), nullptr) << i;
  }
}

TEST(RoadRecordTest, WritesTheStoredShapeAndReadsItBack) {
  RoadTable table;
  Road road;
  road.Neighbors = {{4, -2, 0}};
  table.Insert({3, -2, 0}, road);
  EXPECT_EQ(
      RoadTableToJson(table),
      R"([{"Key":{"x":3,"y":-2,"z":0},"Value":{"Neighbors":[{"x":4,"y":-2,"z":0}],"Level":1,"Tie":false,"Lamp":false}}])");
  EXPECT_EQ(RoadTableToJson(RoadTable{}), "[]");

  // A table shaped by removals, with every member set, survives the round trip in its enumeration order.
  RoadTable shaped;
  DrawPath(shaped, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 2);
  DrawPath(shaped, {{-1, -1}, {0, 0}}, 3);
  shaped.Remove({1, 0});
  shaped.Insert({5, 5}, Road{{}, 1, true, true});
  const auto read = RoadTableFromJson(RoadTableToJson(shaped));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, shaped);
  EXPECT_THAT(Keys(*read), ElementsAre(Cell{0, 0}, Cell{5, 5}, Cell{2, 0}, Cell{2, 1}, Cell{-1, -1}));
  EXPECT_EQ(RoadTableToJson(*read), RoadTableToJson(shaped));
}

TEST(RoadRecordTest, UnreadableTextsAreMissingAndDamagedEntriesAreSkipped) {
  for (const char* text : {"", "not json", "{\"Key\":1}", "42", "[{\"Key\":", "\"[]\""}) {
    log::Capture capture;
    EXPECT_FALSE(RoadTableFromJson(text).has_value()) << text;
    EXPECT_FALSE(capture.Lines().empty()) << text;
  }

  log::Capture capture;
  const auto read = RoadTableFromJson(R"([
      7, null, "x", [],
      {"Value": {"Level": 2}},
      {"Key": {"x": 1, "y": 1}},
      {"Key": {"x": 1, "y": 1}, "Value": 5},
      {"Key": "1,1", "Value": {}},
      {"Key": {"x": "1", "y": 1}, "Value": {}},
      {"Key": {"x": 9999999999, "y": 1}, "Value": {}},
      {"Key": {"x": 2000000, "y": 1}, "Value": {}},
      {"Key": {"x": 0, "y": 0, "z": 0},
       "Value": {"Neighbors": [{"x": 1, "y": 0, "z": 0}, {"x": 1, "y": 0}, 3, {"y": "a"}, {"x": -1, "y": 0}],
                 "Level": 0, "Tie": 1, "Lamp": true, "Extra": [1, 2]}},
      {"Key": {"x": 1, "y": 0}, "Value": {"Neighbors": {"x": 0}, "Level": "2", "Tie": true}},
      {"Key": {"y": 4}, "Value": {}},
      {"Key": {"x": 0, "y": 0}, "Unknown": 1, "Value": {"Neighbors": [{"x": 5, "y": 5}], "Level": 3}}
  ])");
  ASSERT_TRUE(read.has_value());
  // The repeated (0,0) replaced the first one in its place; a missing coordinate reads as 0.
  EXPECT_THAT(Keys(*read), ElementsAre(Cell{0, 0}, Cell{1, 0}, Cell{0, 4}));
  const Road* origin = read->Find({0, 0});
  EXPECT_THAT(origin->Neighbors, ElementsAre(Cell{5, 5}));
  EXPECT_EQ(origin->Level, 3);
  const Road* next = read->Find({1, 0});
  EXPECT_THAT(next->Neighbors, IsEmpty());
  EXPECT_EQ(next->Level, 1);
  EXPECT_TRUE(next->Tie);
  EXPECT_FALSE(next->Lamp);
  EXPECT_TRUE(capture.Contains("skipped 11 unreadable entries"));

  // The first (0,0) on its own: duplicates and unreadable neighbours dropped, wrong flag types defaulted, and the
  // stored level kept as written (raising a 0 is the loader's business).
  const auto single = RoadTableFromJson(
      R"([{"Key":{"x":0,"y":0,"z":0},"Value":{"Neighbors":[{"x":1,"y":0,"z":0},{"x":1,"y":0},3,{"y":"a"},{"x":-1,"y":0}],"Level":0,"Tie":1,"Lamp":true}}])");
  ASSERT_TRUE(single.has_value());
  const Road* only = single->Find({0, 0});
  ASSERT_NE(only, nullptr);
  EXPECT_THAT(only->Neighbors, ElementsAre(Cell{1, 0}, Cell{-1, 0}));
  EXPECT_EQ(only->Level, 0);
  EXPECT_FALSE(only->Tie);
  EXPECT_TRUE(only->Lamp);

  const auto empty = RoadTableFromJson("[]");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->Empty());
}

}  // namespace
}  // namespace quorvale::hexmap
