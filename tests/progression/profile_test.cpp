/*
 * Checks how a profile turns experience into levels and how the authored level table is read from
 * JSON. The profile tests load a small table with SetLevels, set a start state, change the
 * experience and read back the level and the two change signals. Each table entry holds the step
 * from the level before it, not a total. The content test parses one good table, then a row of
 * broken ones whose errors are matched by fragments.
 */
#include "progression/profile.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progression/profile_content.h"

namespace quorvale::progression {
namespace {

constexpr int32_t INT_TOP = std::numeric_limits<int32_t>::max();

// Lab level and bonus default to nothing, so a test about thresholds names the experience alone.
ProfileLevel Entry(int32_t exp, int32_t lab = 0, std::vector<ProfileBonus> bonus = {}) {
  ProfileLevel level;
  level.Exp = exp;
  level.ExplorationLabLevel = lab;
  level.Bonus = std::move(bonus);
  return level;
}

// Levels 1, 2, 3 need 0, 100 and 150 more: level 2 at 100 in all, level 3 at 250.
Profile ThreeLevels() {
  Profile profile;
  profile.SetLevels({{1, Entry(0)}, {2, Entry(100)}, {3, Entry(150)}});
  return profile;
}

TEST(ProfileTest, EachChangeRaisesTheLevelByOneAtMostAndTellsTheLevelBeforeTheExperience) {
  struct Step {
    int32_t add;
    int32_t level;
  };
  struct Case {
    const char* name;
    int32_t start;
    std::vector<Step> steps;
  };
  // In the first case 99 + 50 is 149, past 100, so level 2; 149 + 100 is 249, one short of 250, so
  // still 2. In the second, 300 passes both thresholds but gives only level 2, and the next change
  // brings the rise still due.
  const Case cases[] = {
      {"99 + 50 passes 100 once, + 100 stays short of 250", 99, {{50, 2}, {100, 2}}},
      {"one change past both thresholds rises once, the next change again", 0, {{300, 2}, {1, 3}}},
      {"exactly on the threshold counts", 0, {{100, 2}, {150, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile profile = ThreeLevels();
    profile.Set(1, c.start);
    std::vector<std::string> events;
    auto level = profile.onLevelChanged.Connect([&](int32_t l) { events.push_back("level " + std::to_string(l)); });
    auto exp = profile.onExperienceChanged.Connect([&](int32_t e) { events.push_back("exp " + std::to_string(e)); });
    int32_t total = c.start;
    int32_t previous = profile.Level();
    for (const Step& step : c.steps) {
      events.clear();
      total += step.add;
      profile.SetExperience(total);
      EXPECT_EQ(profile.Level(), step.level);
      std::vector<std::string> expected;
      // A step that keeps the level must raise the experience signal alone.
      if (step.level != previous) {
        expected.push_back("level " + std::to_string(step.level));
      }
      expected.push_back("exp " + std::to_string(total));
      EXPECT_EQ(events, expected);
      previous = step.level;
    }
  }
}

TEST(ProfileTest, TheLevelOfAnExperienceAndTheEntryOfALevel) {
  const Profile profile = ThreeLevels();
  // This lookup goes straight to the final level, unlike SetExperience: 250 gives 3 at once. Past
  // the last threshold the level stays at the top of the table.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {99, 1}, {100, 2}, {249, 2}, {250, 3}, {100000, 3}};
  for (auto [exp, level] : cases) {
    EXPECT_EQ(profile.GetLevelByExp(exp), level) << exp;
  }
  EXPECT_EQ(Profile().GetLevelByExp(500), 1) << "without a table every experience is level 1";

  Profile withBonus;
  withBonus.SetLevels({{1, Entry(0, 1)}, {2, Entry(50, 0, {{"Banks", 5}})}});
  withBonus.SetLevel(2);
  EXPECT_EQ(withBonus.GetProfileLevel().Bonus, (std::vector<ProfileBonus>{{"Banks", 5}}));
  EXPECT_EQ(withBonus.GetProfileLevel(1).ExplorationLabLevel, 1);
  // Level 7 is not in the table; the lookup answers with an empty entry instead of failing.
  const ProfileLevel missing = withBonus.GetProfileLevel(7);
  EXPECT_EQ(missing.Exp, 0);
  EXPECT_EQ(missing.ExplorationLabLevel, 0);
  EXPECT_TRUE(missing.Bonus.empty());
}

TEST(ProfileTest, AStoredLevelAtTheTopOfTheRangeNeitherWrapsNorBreaksTheThreshold) {
  Profile profile;
  // The table's thresholds add up to 10 + 20 = 30. No int32_t lies above the stored level, so the
  // sum must stop where the table ends, and 1000 experience must leave the level alone.
  profile.SetLevels({{2, Entry(10)}, {3, Entry(20)}});
  profile.Set(INT_TOP, 5);
  EXPECT_EQ(profile.NextLevelExp(), 30) << "every level of the table lies below the stored one";
  profile.SetExperience(1000);
  EXPECT_EQ(profile.Level(), INT_TOP);

  const auto stored = Profile::FromJsonText(R"({"Experience": 2147483647, "Level": 2147483647})");
  ASSERT_TRUE(stored);
  profile.Set(*stored);
  EXPECT_EQ(profile.Level(), INT_TOP);
  EXPECT_EQ(profile.Experience(), INT_TOP);
}

TEST(ProfileContentTest, TheTableReadsAsAuthoredAndEveryFaultNamesItsLevelAndMember) {
  const auto known = [](std::string_view name) { return name == "Banks" || name == "Stone"; };
  std::string error;
  const auto table = ParseProfileLevels(
      R"({"1": {"Exp": 0, "ExplorationLabLevel": 1, "Bonus": []},
          "2": {"Exp": 50, "Bonus": [{"Resource": {"Name": "Banks"}, "Count": 5}, {"Resource": {"Name": "Stone"}, "Count": 20}]}})",
      known, &error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->size(), 2U);
  EXPECT_EQ(table->at(1).ExplorationLabLevel, 1);
  EXPECT_EQ(table->at(2).Exp, 50);
  EXPECT_EQ(table->at(2).Bonus, (std::vector<ProfileBonus>{{"Banks", 5}, {"Stone", 20}}));

  // The keys "1" and "01" differ as JSON but read as the same number, which makes the last row a
  // duplicate.
  const std::pair<const char*, const char*> broken[] = {
      {R"([])", "not a JSON object"},
      {R"({"one": {"Exp": 0}})", "\"one\" is not a level number"},
      {R"({"0": {"Exp": 0}})", "\"0\" is not a level number"},
      {R"({"1": {"Exp": -5}})", "level 1: \"Exp\" must be a non-negative integer"},
      {R"({"1": {}})", "level 1: \"Exp\""},
      {R"({"1": {"Exp": 0, "ExplorationLabLevel": "two"}})", "level 1: \"ExplorationLabLevel\""},
      {R"({"1": {"Exp": 0, "Bonus": {}}})", "level 1: \"Bonus\" must be a list"},
      {R"({"1": {"Exp": 0, "Bonus": [{"Count": 5}]}})", "lacks \"Resource\""},
      {R"({"1": {"Exp": 0, "Bonus": [{"Resource": {"Name": "Stone"}}]}})", "the bonus of Stone needs a \"Count\""},
      {R"({"1": {"Exp": 0, "Bonus": [{"Resource": {"Name": "Gold"}, "Count": 1}]}})",
       "level 1: the bonus names Gold, which is no resource"},
      {R"({"1": {"Exp": 0}, "01": {"Exp": 0}})", "level 1 is listed twice"},
  };
  for (auto [text, fault] : broken) {
    // Cleared so that a message left by the row before cannot satisfy the checks.
    error.clear();
    EXPECT_FALSE(ParseProfileLevels(text, known, &error)) << text;
    EXPECT_NE(error.find("Save/ProfileLevels: "), std::string::npos) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << text << " gave " << error;
  }
}

}  // namespace
}  // namespace quorvale::progression
