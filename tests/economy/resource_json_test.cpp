/*
 * Pins down the JSON form in which resources are stored and how it is read back. Writing is
 * compared as exact text, so a changed key, order or default breaks a test. Reading turns each
 * entry into an optional StoredResource: missing keys take defaults, a wrong type discards the
 * entry with a log line, and null quietly stands for an empty slot.
 */
#include "economy/resource_json.h"

#include <climits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy_test_support.h"

namespace quorvale::economy {
namespace {

using testing::TermTable;

TEST(ResourceJsonTest, StoredFormHasTheGameKeysInOrder) {
  // Only this term has a text; the resource's type leads to it, and the text ends up under
  // "TypeTitle".
  TermTable terms(std::map<std::string, std::string, std::less<>>{{"Loose", "Loose goods"}});
  Resource sand;
  sand.SetName("Sand");
  sand.SetTitle("Resource/Sand");
  sand.SetType(ResourceType::LOOSE);
  sand.SetCapacity(60);
  sand.SetCount(12);
  sand.SetVisible(false);
  sand.SetInfinityDate(1'700'000'123);
  sand.SetInfinity(true);  // never written
  sand.SetBuyPrice(3.0f);  // never written
  sand.SetObjectName("Sand");
  // The copy is what gets written, so the stored "name" reads "Sand(Clone)" while "Name" stays
  // "Sand". The two keys differ only in case and hold different values.
  auto copy = sand.Copy();

  EXPECT_EQ(json::Dump(ToJson(*copy, terms)),
            R"x({"Name":"Sand","Count":12,"Capacity":60,"Title":{"mTerm":"Resource/Sand"},"TypeTitle":"Loose goods",)x"
            R"x("Visible":false,"InfinityDate":1700000123,"name":"Sand(Clone)","hideFlags":0})x");

  GlobalResource banks;
  banks.SetName("Banks");
  banks.SetTitle("Resource/Banks");
  banks.SetType(ResourceType::ALL);
  banks.SetDefaultCapacity(2'000'000'000);
  banks.SetObjectName("Banks");
  GlobalResourceList globals;
  // A global adds "DefaultCapacity" in front of the usual keys. Its "Capacity" remains at 50,
  // because setting the default does not change it.
  globals.push_back(banks.CopyGlobal());
  EXPECT_EQ(json::Dump(ToJson(globals, terms)),
            R"x([{"DefaultCapacity":2000000000,"Name":"Banks","Count":0,"Capacity":50,)x"
            R"x("Title":{"mTerm":"Resource/Banks"},"TypeTitle":"","Visible":true,"InfinityDate":0,)x"
            R"x("name":"Banks(Clone)","hideFlags":0}])x");
}

TEST(ResourceJsonTest, ListsWriteAbsentSlotsAsNullAndReadBack) {
  TermTable terms;
  ResourceList list;
  // Each value differs from the reader's defaults (count 0, capacity 50, visible, date 0), so a
  // key lost on the way would be noticed.
  auto stone = std::make_unique<Resource>();
  stone->SetName("Stone");
  stone->SetCapacity(100);
  stone->SetCount(33);
  stone->SetVisible(false);
  stone->SetInfinityDate(77);
  list.push_back(std::move(stone));
  list.push_back(nullptr);

  json::Json stored = ToJson(list, terms);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(stored[1].is_null());

  // Goes through text and back, as a real save would, instead of reading the in-memory value
  // directly.
  auto back = ReadStoredResources(*json::Parse(json::Dump(stored), "test"), "test");
  ASSERT_EQ(back.size(), 2u);
  ASSERT_TRUE(back[0].has_value());
  EXPECT_EQ(back[0]->name, "Stone");
  EXPECT_EQ(back[0]->count, 33);
  EXPECT_EQ(back[0]->capacity, 100);
  EXPECT_FALSE(back[0]->visible);
  EXPECT_EQ(back[0]->infinityDate, 77);
  // The empty slot keeps its index; dropping it would shift the slots behind it.
  EXPECT_FALSE(back[1].has_value());
}

TEST(ResourceJsonTest, ReadingToleratesMissingAndUnknownKeysButRefusesWrongTypes) {
  struct Case {
    const char* text;
    bool readable;
    bool logged;
    // Compared only for readable rows; the others leave it at its defaults.
    StoredResource expected;
  };
  // Keys the reader does not use, such as "Title" or "DefaultCapacity", may hold any type. For
  // those it does use, one bad value rejects the entire entry: 4.5 is not whole, and 4294967296 is
  // 2^32, too large for 32 bits. A null "InfinityDate" is a wrong type and is logged, whereas an
  // entry that is null as a whole is an empty slot and is not.
  const std::vector<Case> cases = {
      {R"({"Name":"Oil"})", true, false, {"Oil", 0, 50, true, 0}},
      {R"({})", true, false, {"", 0, 50, true, 0}},
      {R"({"Name":"Oil","Count":4,"Extra":[1,2],"Type":"x","Title":7,"DefaultCapacity":"?"})",
       true,
       false,
       {"Oil", 4, 50, true, 0}},
      {R"({"Name":"Oil","Count":"4"})", false, true, {}},
      {R"({"Name":"Oil","Count":4.5})", false, true, {}},
      {R"({"Name":"Oil","Capacity":4294967296})", false, true, {}},
      {R"({"Name":"Oil","Visible":1})", false, true, {}},
      {R"({"Name":3})", false, true, {}},
      {R"({"Name":"Oil","InfinityDate":null})", false, true, {}},
      {R"([1,2])", false, true, {}},
      {R"("Oil")", false, true, {}},
      {R"(null)", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    log::Capture capture;
    auto entry = json::Parse(c.text, "test");
    // Separates a typing error in the table from a refusal by the reader, which is what the row is
    // about.
    ASSERT_TRUE(entry.has_value());
    auto stored = ReadStoredResource(*entry, "builds");
    ASSERT_EQ(stored.has_value(), c.readable);
    // The second argument of the reader must lead the log line, so the message tells which list
    // held the bad entry.
    EXPECT_EQ(capture.Contains("builds:"), c.logged);
    if (c.readable) {
      EXPECT_EQ(stored->name, c.expected.name);
      EXPECT_EQ(stored->count, c.expected.count);
      EXPECT_EQ(stored->capacity, c.expected.capacity);
      EXPECT_EQ(stored->visible, c.expected.visible);
      EXPECT_EQ(stored->infinityDate, c.expected.infinityDate);
    }
  }
}

TEST(ResourceJsonTest, AListThatIsNotAnArrayReadsAsEmpty) {
  log::Capture capture;
  EXPECT_TRUE(ReadStoredResources(json::Json::object(), "builds").empty());
  EXPECT_TRUE(capture.Contains("not an array"));
  // Drops the line logged for the object above, so the last check sees only what reading null
  // produces, which must be nothing.
  capture.Clear();
  EXPECT_TRUE(ReadStoredResources(json::Json(nullptr), "builds").empty());
  EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace quorvale::economy
