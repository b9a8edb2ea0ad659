/*
 * Checks how NetworkLoad and NetworkSave turn into JSON text and back, and when CheckSaveDate
 * prefers a server copy. The parsing tests separate two kinds of trouble: text that is not one
 * well-formed JSON object, or nests too deep, gives no record at all, while a single member of the
 * wrong type or excessive length only falls back to its default and leaves a log line. Tests that
 * expect such lines hold a log::Capture from before the parse.
 */
#include "game/save/network_records.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "game/net/network_manager.h"
#include "platform/testing/memory_preference_store.h"

namespace quorvale::game {
namespace {

using Json = nlohmann::ordered_json;

// Json is nlohmann's ordered_json, which lists members in the order of the text. The plain json
// type sorts them by name and would hide a change of order.
std::vector<std::string> MemberNames(const std::string& text) {
  std::vector<std::string> names;
  const Json record = Json::parse(text);
  for (const auto& item : record.items()) {
    names.push_back(item.key());
  }
  return names;
}

// A NetworkLoad writes these names first and its own four after them, so a member added or moved
// here shifts both records.
const std::vector<std::string> SAVE_MEMBERS = {
    "deviceId",         "builds",        "bonus",         "harvests", "roads",   "globalResources", "routeSpeeds",
    "routeSpeedsCount", "paidColonists", "specialOffers", "settings", "profile", "subscription"};

TEST(NetworkRecordsTest, MembersAreWrittenInTheirOrder) {
  NetworkSave save;
  EXPECT_EQ(MemberNames(save.ToJsonText()), SAVE_MEMBERS);

  auto loadMembers = SAVE_MEMBERS;
  for (const char* extra : {"_id", "serverTime", "date", "auth"}) {
    loadMembers.emplace_back(extra);
  }
  EXPECT_EQ(MemberNames(NetworkLoad::FromId("x").ToJsonText()), loadMembers);

  auto fresh = Json::parse(save.ToJsonText());
  // On a non-const Json, operator[] adds a missing name as null, so the comparison of names above
  // is what proves that bonus is written at all.
  EXPECT_TRUE(fresh["bonus"].is_null()) << "the client always sends no bonus";
  EXPECT_EQ(fresh["routeSpeedsCount"], 10);
  EXPECT_EQ(fresh["builds"], "[]") << "builds travel as a string";
  EXPECT_TRUE(fresh["harvests"].is_array()) << "vehicles travel as an array";
}

TEST(NetworkRecordsTest, ServerAnswerRoundTrips) {
  // The last check compares text byte for byte, so this answer has to be compact and list its
  // members in the order ToJsonText writes them.
  const std::string answer =
      R"({"deviceId":"dev","builds":"[{\"name\":\"House\"}]","bonus":{"resources":[{"Name":"Banks","Count":50}],)"
      R"("harvests":[{"Name":"Solid","Tier":2}],"textEn":"Welcome back","textRu":"","textDe":""},)"
      R"("harvests":[{"Name":"Solid"}],"roads":"AAAA","globalResources":[{"Name":"Banks","Count":5}],)"
      R"("routeSpeeds":[],"routeSpeedsCount":7,"paidColonists":[],"specialOffers":[],"settings":{"Unique_PU":1},)"
      R"("profile":{"Experience":5,"Level":2},"subscription":true,"_id":"acc1","serverTime":1700000000,)"
      R"("date":1690000000,"auth":{"Facebook":null,"Google":"g-42","Apple":null}})";
  auto load = NetworkLoad::FromJsonText(answer);
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->_id, "acc1");
  EXPECT_EQ(load->date, 1690000000);
  EXPECT_EQ(load->routeSpeedsCount, 7);
  EXPECT_TRUE(load->subscription);
  // Stops the test here if a part is absent, because the lines below dereference these optionals.
  ASSERT_TRUE(load->bonus && load->bonus->resources && load->bonus->harvests);
  EXPECT_EQ(load->bonus->resources->at(0).Count, 50);
  EXPECT_EQ(load->bonus->harvests->at(0).Tier, 2);
  EXPECT_EQ(load->bonus->textEn, "Welcome back");
  ASSERT_TRUE(load->auth.has_value());
  EXPECT_EQ(load->auth->Google, "g-42");
  EXPECT_FALSE(load->auth->Facebook.has_value());
  EXPECT_EQ(load->profile, R"({"Experience":5,"Level":2})");
  EXPECT_EQ(load->ToJsonText(), answer);
}

TEST(NetworkRecordsTest, MissingAndMistypedMembersKeepTheirDefaults) {
  log::Capture capture;
  // The date is text and harvests is an object, so both are logged and keep their defaults, 0 and
  // an empty list, while _id beside them is still read.
  auto load = NetworkLoad::FromJsonText(R"({"_id":"a","date":"yesterday","harvests":{"not":"a list"},"auth":null})");
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->_id, "a");
  EXPECT_EQ(load->date, 0);
  EXPECT_EQ(load->harvests, "[]");
  EXPECT_FALSE(load->bonus.has_value());
  EXPECT_FALSE(load->auth.has_value());
  EXPECT_FALSE(load->profile.has_value());
  EXPECT_FALSE(load->routeSpeeds.has_value()) << "absent lists are told apart from empty ones";
  EXPECT_TRUE(capture.Contains("date"));
  EXPECT_TRUE(capture.Contains("harvests"));

  // Valid JSON is not enough: an array, a string or null at the top level is refused just like
  // empty or cut-off text.
  for (const char* bad : {"", "[]", "\"text\"", "{", "null"}) {
    EXPECT_FALSE(NetworkLoad::FromJsonText(bad).has_value()) << bad;
  }
}

TEST(NetworkRecordsTest, CarriedMembersAreKeptAsCompactTextAndTheLastOfATwiceGivenMemberCounts) {
  log::Capture capture;
  auto load = NetworkLoad::FromJsonText(
      R"({ "_id" : "first", "harvests" : [ {"Name" : "Caf\u00e9\/1", "Speed" : 1.50, "Route" : {"a" : [ ], "b" : { }}},)"
      R"( -0, 12e1 ], "profile" : {"Level" : 2}, "_id" : "last", "profile" : null, "settings" : [1],)"
      R"( "nested" : {"_id" : "not a member of the record"}, "bonus" : {"textEn" : ")" +
      std::string(70'000, 'x') + R"("}})");
  ASSERT_TRUE(load.has_value());
  // Carried text is normalised, not copied: spaces go, the escapes become é and a plain slash,
  // 1.50 becomes 1.5, -0 becomes 0 and 12e1 becomes 120.0.
  EXPECT_EQ(load->harvests, R"([{"Name":"Café/1","Speed":1.5,"Route":{"a":[],"b":{}}},0,120.0])");
  // The _id inside "nested" comes later in the text than "last", yet must not replace it, since
  // only top-level members count.
  EXPECT_EQ(load->_id, "last");
  EXPECT_FALSE(load->profile.has_value()) << "given last as null";
  EXPECT_EQ(load->settings, "{}");
  EXPECT_TRUE(capture.Contains("settings is not an object"));
  EXPECT_FALSE(load->bonus.has_value()) << "no bonus is that long";
  EXPECT_TRUE(capture.Contains("over the limit"));

  for (const char* bad : {R"({"_id":"a"} trailing)", R"({"_id":"a",})", R"({"harvests":[1,]})"}) {
    EXPECT_FALSE(NetworkLoad::FromJsonText(bad).has_value()) << bad;
  }
  // Each list alone is well formed, but 200 levels exceed the nesting limit, and that refuses the
  // whole answer instead of one member.
  EXPECT_FALSE(NetworkLoad::FromJsonText(R"({"harvests":)" + std::string(200, '[') + std::string(200, ']') + "}"));
  EXPECT_TRUE(capture.Contains("nested deeper"));
}

TEST(NetworkRecordsTest, CheckSaveDateNeedsMoreThanTenSeconds) {
  platform::testing::MemoryPreferenceStore store;
  store.SetInt("last_date", 1000);
  NetworkLoad load;
  // With 1000 stored, 1010 is exactly ten seconds newer and fails, while 1011 is eleven newer and
  // passes.
  load.date = 1010;
  EXPECT_FALSE(CheckSaveDate(store, &load));
  load.date = 1011;
  EXPECT_TRUE(CheckSaveDate(store, &load));
  EXPECT_FALSE(CheckSaveDate(store, nullptr));

  platform::testing::MemoryPreferenceStore fresh;
  // Nothing is stored in this one, so last_date counts as 0 and 11 is the smallest date that
  // passes.
  load.date = 11;
  EXPECT_TRUE(CheckSaveDate(fresh, &load)) << "a fresh install takes any server copy dated after 10";
}

}  // namespace
}  // namespace quorvale::game
