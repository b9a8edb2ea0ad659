/*
 * Checks that vehicles and route speed-ups survive being written as JSON text and read back, and
 * that damaged text degrades in a defined way. The fixture builds vehicles over one shared level
 * table, two buildings and a small resource catalogue. The round trip runs from HarvestsToText
 * through ReadStoredHarvests and Apply to a second write, which must give the same text. The
 * reading tests need no fixture: they feed hand-written JSON to the readers and compare both the
 * values and the log lines, so each log capture has to exist before the read it watches.
 */
#include "routes/harvest_record.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/build.h"
#include "economy/economy_test_support.h"
#include "economy/resource_json.h"
#include "economy/saved_build.h"

namespace quorvale::routes {
namespace {

using economy::ResourceType;
using hexmap::Cell;

// Vehicles made here are handed the addresses of the fixture's level table and buildings, so a
// list of them must not outlive the fixture. The tests keep their lists as locals, which are gone
// before these members are destroyed.
class HarvestRecordTest : public ::testing::Test {
 protected:
  HarvestRecordTest() {
    // Each tuple is copied into the loop, but it holds a pointer, so the setters still reach the
    // fixture's own buildings. Both need distinct positions because Apply finds a building by its
    // cell alone.
    for (auto [build, name, cell] :
         {std::tuple{&well, "Well", Cell{3, 4, 0}}, std::tuple{&refinery, "Refinery", Cell{-7, 12, 0}}}) {
      build->SetName(name);
      build->SetPosition(cell, {1.5F, 3.0F, 0.0F});
    }
    // Values without a short decimal form show that floats come back exactly.
    levels[8] = HarvestLevel{1.14F, 0.27F, 1.31F, 22, {}};
  }

  // Title and description are derived from the name with no separator before the suffix: "All"
  // gives "Harvest/All" and "Harvest/AllDescription".
  std::unique_ptr<Harvest> Make(std::string name, ResourceType type) const {
    auto harvest = std::make_unique<Harvest>();
    harvest->SetName(name);
    harvest->SetTitle("Harvest/" + name);
    harvest->SetDescription("Harvest/" + name + "Description");
    harvest->SetType(type);
    harvest->SetHarvestLevels(&levels);
    return harvest;
  }

  // What loading does with a stored entry: the route resolves by position and by name.
  std::unique_ptr<Harvest> Apply(const StoredHarvest& stored) {
    // Make fills in a derived title and description, and the stored ones then replace them, so a
    // text lost in reading shows up in the second write.
    auto harvest = Make(stored.name, stored.type);
    harvest->SetTitle(stored.title);
    harvest->SetDescription(stored.description);
    harvest->SetTier(stored.tier);
    harvest->SetLevel(stored.level);
    harvest->SetColonists(stored.colonists);
    harvest->SetRoadTime(stored.roadTime);
    // The return type is spelled out because the two return statements give a Build pointer and
    // nullptr, which deduction would reject as different types. An absent cell and a cell that
    // matches neither building both end in null.
    auto find = [this](const std::optional<Cell>& cell) -> economy::Build* {
      for (economy::Build* build : {&well, &refinery}) {
        if (cell && build->Position() == *cell) {
          return build;
        }
      }
      return nullptr;
    };
    harvest->SetFromBuild(find(stored.fromBuildPosition));
    harvest->SetToBuild(find(stored.toBuildPosition));
    harvest->SetResource(stored.resourceName ? resources->Get(*stored.resourceName) : nullptr);
    return harvest;
  }

  // An ALL vehicle on a route at tier 2 level 3, and a free LIQUID one with no table entry.
  HarvestList TwoVehicles() {
    HarvestList list;
    list.push_back(Make("All", ResourceType::ALL));
    list[0]->SetTier(2);
    list[0]->SetLevel(3);
    list[0]->SetColonists(2);
    // More digits than a short decimal, so a writer that rounded the road time would fail the
    // exact comparison after reading.
    list[0]->SetRoadTime(12.345678F);
    list[0]->SetFromBuild(&well);
    list[0]->SetToBuild(&refinery);
    list[0]->SetResource(resources->Get("Oil"));
    list.push_back(Make("Liquid", ResourceType::LIQUID));
    // Zero has to come back as a valid count without a log line, whereas the negative count in a
    // later test is refused.
    list[1]->SetColonists(0);
    return list;
  }

  std::unique_ptr<economy::ResourceManager> resources = economy::testing::SmallCatalogue();
  // The single translation makes the resource's TypeTitle differ from its raw type name, which
  // proves that the writer looked it up.
  economy::testing::TermTable terms{{{"Liquid", "Liquid goods"}}};
  economy::Build well;
  economy::Build refinery;
  // Shared by all vehicles from Make. The constructor fills entry 8 alone, so vehicles at another
  // level show the table's default values.
  HarvestLevelTable levels;
};

TEST_F(HarvestRecordTest, WrittenReadAndAppliedVehiclesWriteTheSameText) {
  const HarvestList written = TwoVehicles();
  const std::string text = HarvestsToText(written, terms);

  // Starts before the read, because a clean round trip must not log anything.
  log::Capture capture;
  auto stored = ReadStoredHarvests(text);
  ASSERT_TRUE(stored.has_value());
  // The streamed message is evaluated only when the expectation fails, that is when there is at
  // least one line, so front() is not called on an empty list.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
  ASSERT_EQ(stored->size(), 2U);
  const StoredHarvest& all = (*stored)[0];
  EXPECT_EQ(all.name, "All");
  EXPECT_EQ(all.title, "Harvest/All");
  EXPECT_EQ(all.description, "Harvest/AllDescription");
  EXPECT_EQ(all.type, ResourceType::ALL);
  EXPECT_EQ(all.tier, 2);
  EXPECT_EQ(all.level, 3);
  EXPECT_EQ(all.colonists, 2);
  EXPECT_EQ(all.roadTime, 12.345678F);
  // The extra parentheses keep the macro from splitting the braced cell at its commas.
  EXPECT_EQ(all.fromBuildPosition, (Cell{3, 4, 0}));
  EXPECT_EQ(all.toBuildPosition, (Cell{-7, 12, 0}));
  EXPECT_EQ(all.resourceName, "Oil");
  const StoredHarvest& liquid = (*stored)[1];
  EXPECT_EQ(liquid.colonists, 0);
  EXPECT_FALSE(liquid.fromBuildPosition.has_value());
  EXPECT_FALSE(liquid.toBuildPosition.has_value());
  EXPECT_FALSE(liquid.resourceName.has_value());

  HarvestList applied;
  for (const StoredHarvest& entry : *stored) {
    applied.push_back(Apply(entry));
  }
  // Comparing whole texts also covers members that the checks above leave out, such as the level
  // values and the nested buildings.
  EXPECT_EQ(HarvestsToText(applied, terms), text);
  EXPECT_EQ(HarvestsToText({}, terms), "[]");
}

TEST_F(HarvestRecordTest, EachVehicleIsWrittenWithTheGameMembersInOrder) {
  const HarvestList list = TwoVehicles();
  const auto parsed = json::Parse(HarvestsToText(list, terms), "test");
  ASSERT_TRUE(parsed && parsed->is_array() && parsed->size() == 2);
  const json::Json& all = (*parsed)[0];
  std::vector<std::string> keys;
  // Iteration has to follow insertion order for the next check to mean anything; a JSON type that
  // sorts its keys would fail it.
  for (const auto& [key, value] : all.items()) {
    keys.push_back(key);
  }
  // "Name" and "name" are two separate members: the first is the vehicle's own name, the second
  // carries the "(Clone)" suffix.
  EXPECT_EQ(keys, (std::vector<std::string>{"Level", "FullLevel", "Speed", "RotateTime", "LoadingSpeed", "Capacity",
                                            "FromBuild", "ToBuild", "Resource", "Name", "Type", "RoadTime", "Title",
                                            "Tier", "Description", "Colonists", "name", "hideFlags"}));
  EXPECT_EQ(all["Level"], 3);
  // Tier 2 level 3 counts as 8 across tiers, which is the table entry set in the constructor, so
  // the four values below come from there.
  EXPECT_EQ(all["FullLevel"], 8);
  // The JSON number is a double, so it is narrowed to float first; 1.14F widened to double does
  // not equal the double 1.14.
  EXPECT_EQ(all["Speed"].get<float>(), 1.14F);
  EXPECT_EQ(all["RotateTime"].get<float>(), 0.27F);
  EXPECT_EQ(all["LoadingSpeed"].get<float>(), 1.31F);
  EXPECT_EQ(all["Capacity"], 22);
  EXPECT_EQ(all["FromBuild"], economy::ToJson(well, terms));
  EXPECT_EQ(all["ToBuild"], economy::ToJson(refinery, terms));
  EXPECT_EQ(all["Resource"], economy::ToJson(*resources->Get("Oil"), terms));
  EXPECT_EQ(all["Resource"]["TypeTitle"], "Liquid goods");
  EXPECT_EQ(all["Type"], -1);
  EXPECT_EQ(all["Title"], (json::Json{{"mTerm", "Harvest/All"}}));
  EXPECT_EQ(all["Description"], (json::Json{{"mTerm", "Harvest/AllDescription"}}));
  EXPECT_EQ(all["name"], "All(Clone)");
  EXPECT_EQ(all["hideFlags"], 0);

  // A free vehicle off the table writes null route members and the default level values.
  const json::Json& liquid = (*parsed)[1];
  EXPECT_TRUE(liquid["FromBuild"].is_null());
  EXPECT_TRUE(liquid["ToBuild"].is_null());
  EXPECT_TRUE(liquid["Resource"].is_null());
  EXPECT_EQ(liquid["Type"], 0);
  EXPECT_EQ(liquid["Speed"].get<float>(), 2.0F);
  EXPECT_EQ(liquid["RotateTime"].get<float>(), 0.3F);
  EXPECT_EQ(liquid["Capacity"], 1);
}

TEST(HarvestRecordReadTest, TextsThatAreNoListAreUnreadable) {
  // Some of these are valid JSON of the wrong kind, such as a string that merely contains "[]".
  // The last one is cut off after a usable entry, and the whole text is still refused rather than
  // read in part.
  for (std::string_view text : {"", "not json", "{}", "\"[]\"", "null", "[{\"Name\": \"Liquid\""}) {
    SCOPED_TRACE(text);
    log::Capture capture;
    EXPECT_FALSE(ReadStoredHarvests(text).has_value());
    EXPECT_TRUE(capture.Contains("harvests: the stored vehicles are not a JSON array"));
    capture.Clear();
    EXPECT_FALSE(ReadRouteSpeeds(text).has_value());
    EXPECT_TRUE(capture.Contains("routeSpeeds: the stored speed-ups are not a JSON array"));
  }
}

TEST(HarvestRecordReadTest, EntriesWithoutANameAreSkipped) {
  log::Capture capture;
  // Log lines count entries from 1, so "Solid" is entry 5 and the array after it is entry 6. An
  // entry is skipped for being no object, for lacking a name or for having a name that is not
  // text.
  auto stored = ReadStoredHarvests(R"([1, null, {"Level": 2}, {"Name": 5}, {"Name": "Solid"}, ["Name"]])");
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 1U);
  EXPECT_EQ((*stored)[0].name, "Solid");
  for (int entry : {1, 2, 3, 4, 6}) {
    EXPECT_TRUE(capture.Contains("harvests: entry " + std::to_string(entry) +
                                 " is not an object with a text \"Name\", skipped"))
        << entry;
  }
  EXPECT_FALSE(capture.Contains("entry 5"));
}

TEST(HarvestRecordReadTest, UnreadableMembersKeepTheirDefaults) {
  log::Capture capture;
  // The first vehicle breaks each member in its own way: text for a number, a value out of range,
  // or the wrong JSON kind. 1e39 is a valid double but exceeds the float maximum of about 3.4e38,
  // and the title is plain text where an object with "mTerm" is expected.
  auto stored = ReadStoredHarvests(R"([
    {"Name": "Liquid", "Level": "3", "Tier": 0, "Colonists": -2, "Type": 7, "RoadTime": 1e39,
     "Title": "Harvest/Liquid", "Description": {"mTerm": 3},
     "FromBuild": {"Position": {"x": "a", "y": 1}}, "ToBuild": 5, "Resource": {"Count": 1}},
    {"Name": "Solid", "Level": 6, "Tier": 2147483647, "RoadTime": -1.0,
     "FromBuild": {"Name": "Well", "Position": {"x": 4, "y": -2}}, "ToBuild": null, "Resource": {"Name": "Stone"}}
  ])");
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 2U);
  const StoredHarvest& liquid = (*stored)[0];
  // Compared with a fresh StoredHarvest instead of literals, so the checks hold if the defaults
  // change.
  const StoredHarvest defaults;
  EXPECT_EQ(liquid.level, defaults.level);
  EXPECT_EQ(liquid.tier, defaults.tier);
  EXPECT_EQ(liquid.colonists, defaults.colonists);
  EXPECT_EQ(liquid.type, defaults.type);
  EXPECT_EQ(liquid.roadTime, defaults.roadTime);
  EXPECT_EQ(liquid.title, "");
  EXPECT_EQ(liquid.description, "");
  EXPECT_FALSE(liquid.fromBuildPosition.has_value());
  EXPECT_FALSE(liquid.toBuildPosition.has_value());
  EXPECT_FALSE(liquid.resourceName.has_value());
  for (std::string_view member : {"Level", "Tier", "Colonists", "Type", "RoadTime", "Title", "Description"}) {
    EXPECT_TRUE(
        capture.Contains(fmt::format("harvests: vehicle \"Liquid\" has an unreadable \"{}\", default kept", member)))
        << member;
  }
  // Links have no default to keep, so their log line says "read as none" instead.
  for (std::string_view member : {"FromBuild", "ToBuild", "Resource"}) {
    EXPECT_TRUE(
        capture.Contains(fmt::format("harvests: vehicle \"Liquid\" has an unreadable \"{}\", read as none", member)))
        << member;
  }

  // A level past the tier and a tier whose level across tiers would not fit in 32 bits are out of range too.
  const StoredHarvest& solid = (*stored)[1];
  EXPECT_EQ(solid.level, 1);
  EXPECT_EQ(solid.tier, 1);
  EXPECT_EQ(solid.roadTime, 0.0F);
  // The stored position has no z, which reads as 0 without a complaint.
  EXPECT_EQ(solid.fromBuildPosition, (Cell{4, -2, 0}));
  EXPECT_FALSE(solid.toBuildPosition.has_value());
  EXPECT_EQ(solid.resourceName, "Stone");
  // Null is how the writer stores a missing building, so it is read silently, unlike the number 5
  // given for the first vehicle.
  EXPECT_FALSE(capture.Contains("\"Solid\" has an unreadable \"ToBuild\""));
  EXPECT_FALSE(capture.Contains("\"Solid\" has an unreadable \"FromBuild\""));
}

TEST(HarvestRecordReadTest, RouteSpeedsRoundTripAndKeepDefaultsForUnreadableMembers) {
  const std::vector<RouteSpeed> speeds = {{"Oil", "Well", "Refinery", 1.5F}, {"Sand", "Pit", "Glassworks", 2.3F}};
  const std::string text = RouteSpeedsToText(speeds);
  // A float is written as the double it widens to, so reading it back narrows to the very same float.
  EXPECT_EQ(text,
            R"([{"ResourceName":"Oil","FromBuildName":"Well","ToBuildName":"Refinery","Speed":1.5},)"
            R"({"ResourceName":"Sand","FromBuildName":"Pit","ToBuildName":"Glassworks","Speed":2.299999952316284}])");
  const auto read = ReadRouteSpeeds(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, speeds);
  EXPECT_EQ(RouteSpeedsToText(*read), text);

  log::Capture capture;
  // 1e-50 is positive as a double but becomes 0 as a float, so it is refused just like -1. The
  // numeric name is refused too, while the rest of its entry is still read.
  const auto partial = ReadRouteSpeeds(
      R"([3, {"ResourceName": 1, "FromBuildName": "Well", "Speed": -1}, {"Speed": 1e-50}, {"Speed": 2}])");
  ASSERT_TRUE(partial.has_value());
  // Unlike vehicles, speed-ups without names are kept, with empty names and a speed of 1 where
  // none could be read.
  EXPECT_EQ(*partial, (std::vector<RouteSpeed>{{"", "Well", "", 1.0F}, {"", "", "", 1.0F}, {"", "", "", 2.0F}}));
  EXPECT_TRUE(capture.Contains("routeSpeeds: entry 1 is not an object, skipped"));
  EXPECT_TRUE(capture.Contains("routeSpeeds: entry 2 has an unreadable \"ResourceName\", default kept"));
  EXPECT_TRUE(capture.Contains("routeSpeeds: entry 2 has an unreadable \"Speed\", default kept"));
  EXPECT_TRUE(capture.Contains("routeSpeeds: entry 3 has an unreadable \"Speed\", default kept"));
  // Members that are merely missing take their defaults without a log line.
  EXPECT_FALSE(capture.Contains("entry 4"));
}

}  // namespace
}  // namespace quorvale::routes
