#include "common/utils.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "common/epoch.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/table_localization.h"

namespace quorvale::common {
namespace {

using Params = std::map<std::string, std::string>;

TEST(UtilsDeviceIdTest, UsesThePlayerIdAndLogsIt) {
  platform::testing::FakeGameServices services;
  platform::testing::MemoryPreferenceStore store;
  // A stored id is present as well, so the result shows that the player id wins over it.
  store.SetString("DeviceId", "stored-id");
  services.playerId = "g:123/x";

  log::Capture capture;
  EXPECT_EQ(Utils::DeviceId(services, store), "g:123/x");
  EXPECT_THAT(capture.Lines(), ::testing::Contains("Cloud.PlayerID g:123/x"));
}

TEST(UtilsDeviceIdTest, FallsBackToTheStoredIdForAnEmptyOrTestPlayer) {
  platform::testing::FakeGameServices services;
  platform::testing::MemoryPreferenceStore store;
  // The empty id and the exact test id are both turned down. The store is then asked, and "-" is
  // the answer when it has nothing either. The log still shows the id as the services gave it.
  for (const char* playerId : {"", "TestPlayerID"}) {
    services.playerId = playerId;
    log::Capture capture;
    EXPECT_EQ(Utils::DeviceId(services, store), "-") << playerId;
    EXPECT_THAT(capture.Lines(), ::testing::Contains(std::string("Cloud.PlayerID ") + playerId));

    store.SetString("DeviceId", "stored-id");
    EXPECT_EQ(Utils::DeviceId(services, store), "stored-id") << playerId;
    // The store is shared by both passes, so the key must go or the second pass would not see the
    // "-" case.
    store.DeleteKey("DeviceId");
  }
  // An id that merely contains the test id is a real one.
  services.playerId = "TestPlayerID2";
  EXPECT_EQ(Utils::DeviceId(services, store), "TestPlayerID2");
}

TEST(UtilsTest, IsNeverTheEditor) {
  EXPECT_FALSE(Utils::IsEditor());
}

TEST(UtilsRandomStringTest, DrawsEveryAlphabetCharacterAndNothingElse) {
  Random random(7);
  const std::string text = Utils::RandomString(5000, random);
  ASSERT_EQ(text.size(), 5000u);
  const std::set<char> seen(text.begin(), text.end());
  const std::set<char> alphabet(Utils::RANDOM_ALPHABET.begin(), Utils::RANDOM_ALPHABET.end());
  // The 34 characters are 25 letters and 9 digits; counting them in a set also proves that none is
  // repeated.
  EXPECT_EQ(alphabet.size(), 34u);
  EXPECT_EQ(seen, alphabet);  // 5000 draws miss one of 34 characters with odds below 1e-60
  EXPECT_EQ(alphabet.count('O'), 0u);
  EXPECT_EQ(alphabet.count('0'), 0u);
}

TEST(UtilsRandomStringTest, SeedsRepeatAndFreshGeneratorsDiffer) {
  Random a(99);
  Random b(99);
  // Equal seeds must give equal strings, so the text depends on nothing but the generator passed
  // in.
  EXPECT_EQ(Utils::RandomString(16, a), Utils::RandomString(16, b));
  EXPECT_EQ(Utils::RandomString(0, a), "");
  // A negative length counts as zero instead of turning into a huge size.
  EXPECT_EQ(Utils::RandomString(-3, a), "");
  // Two entropy-seeded strings of 24 characters collide with odds of 34^-24.
  const std::string first = Utils::RandomString(24);
  EXPECT_EQ(first.size(), 24u);
  EXPECT_NE(first, Utils::RandomString(24));
}

class UtilsStringTimeTest : public ::testing::Test {
 protected:
  // Multiplying by a double matters: 1700000000 * 1000 would overflow an int.
  UtilsStringTimeTest() { clock.SetUnixMillis(NOW * 1000.0); }

  static constexpr int NOW = 1700000000;
  platform::testing::ManualClock clock;
  // Declared after clock, which it refers to, and so destroyed before it.
  Epoch::ScopedClock scope{clock};
  platform::testing::TableLocalization terms{{{"Colonists/DayShort", "d"},
                                              {"Colonists/HourShort", "h"},
                                              {"Colonists/MinuteShort", "m"},
                                              {"Colonists/SecondShort", "s"}}};
};

TEST_F(UtilsStringTimeTest, PicksTheTwoLargestUnits) {
  struct Case {
    int span;
    const char* text;
  };
  // Smaller units are cut off, not rounded: 2 h 10 min 59 s shows "2h 10m", and 3 days 59 min
  // shows "3d 0h". For a past time the remainder keeps its sign and larger units are not shown, so
  // -90 leaves -30 after the whole minute and reads "-30s", while -60 leaves 0.
  for (const Case& c :
       {Case{90, "1m 30s"}, Case{86400 + 5 * 3600, "1d 5h"}, Case{3 * 86400 + 59 * 60, "3d 0h"},
        Case{2 * 3600 + 10 * 60 + 59, "2h 10m"}, Case{3600, "1h 0m"}, Case{60, "1m 0s"}, Case{59, "59s"}, Case{0, "0s"},
        Case{-30, "-30s"}, Case{-90, "-30s"}, Case{-60, "0s"}, Case{-2 * 86400, "0s"}}) {
    EXPECT_EQ(Utils::GetStringTime(NOW + c.span, terms), c.text) << c.span;
  }
}

TEST_F(UtilsStringTimeTest, CountsFromServerTimeWithTranslatedSuffixes) {
  // The clock itself still stands at NOW. Counted from it, the first span would be 1090 seconds,
  // or 18 minutes 10; counted from server time it is 90.
  Epoch::SetServerTime(NOW + 1000);
  platform::testing::TableLocalization russian{{{"Colonists/DayShort", " дн"},
                                                {"Colonists/HourShort", " ч"},
                                                {"Colonists/MinuteShort", " мин"},
                                                {"Colonists/SecondShort", " с"}}};
  // The space before each unit belongs to the translated term; the code adds only the one between
  // the two parts.
  EXPECT_EQ(Utils::GetStringTime(NOW + 1090, russian), "1 мин 30 с");
  // A missing term shows its key, so a gap in the tables is visible rather than silent.
  platform::testing::TableLocalization empty{{}};
  EXPECT_EQ(Utils::GetStringTime(NOW + 1005, empty), "5Colonists/SecondShort");
}

TEST(UtilsRequestParametersTest, SplitsPiecesAndKeys) {
  struct Case {
    const char* text;
    Params expected;
  };
  // Both ? and & separate pieces, and empty pieces vanish. A value ends at a second =, so "a=1=2"
  // gives "1"; a piece without = gets an empty value, an empty key is allowed, and the last of two
  // equal keys wins.
  const Case cases[] = {
      {"?a=1&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"", {}},
      {"?&&?", {}},
      {"x=1?y=2", {{"x", "1"}, {"y", "2"}}},
      {"a=1=2&b", {{"a", "1"}, {"b", ""}}},
      {"=v", {{"", "v"}}},
      {"a=1&a=2", {{"a", "2"}}},
      {"utm_source=google-play&utm_medium=organic", {{"utm_source", "google-play"}, {"utm_medium", "organic"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::GetRequestParameters(c.text), c.expected) << c.text;
  }
}

TEST(UtilsRequestParametersTest, UnescapesKeysAndValues) {
  struct Case {
    const char* text;
    Params expected;
  };
  // Pieces are split before unescaping, and + turns into a space before %2B turns into +, so
  // "1%2B1" keeps its plus. Hex digits may be of either case, and a malformed escape stays as
  // written.
  const Case cases[] = {
      {"name=J%C3%BCrgen+M%c3%bcller", {{"name", "J\xC3\xBCrgen M\xC3\xBCller"}}},
      {"a%26b=c%3Dd", {{"a&b", "c=d"}}},  // escaped separators stay inside their piece
      {"plus=1%2B1", {{"plus", "1+1"}}},
      {"bad=%zz%4&end=%", {{"bad", "%zz%4"}, {"end", "%"}}},
      {"nul=a%00b", {{"nul", std::string("a\0b", 3)}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::GetRequestParameters(c.text), c.expected) << c.text;
  }
}

TEST(UtilsKeyByValueTest, FindsTheFirstKeyInMapOrderOrAnEmptyKey) {
  // Both "a" and "b" hold 2. The map iterates in key order whatever the insertion order, so "a" is
  // met first.
  const std::map<std::string, int> ordered{{"b", 2}, {"a", 2}, {"c", 3}};
  EXPECT_EQ(Utils::KeyByValue(ordered, 2), "a");
  EXPECT_EQ(Utils::KeyByValue(ordered, 3), "c");
  EXPECT_EQ(Utils::KeyByValue(ordered, 9), "");

  // The values are distinct here because an unordered map promises no order in which equal ones
  // would be met.
  const std::unordered_map<int, std::string> byId{{4, "four"}, {5, "five"}};
  EXPECT_EQ(Utils::KeyByValue(byId, std::string("five")), 5);
  // A value that is absent gives a default-constructed key, 0 for int, which looks the same as a
  // real key 0.
  EXPECT_EQ(Utils::KeyByValue(byId, std::string("six")), 0);
}

}  // namespace
}  // namespace quorvale::common
