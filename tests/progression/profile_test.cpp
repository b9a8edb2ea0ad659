/*
 * Checks how experience raises the level against a two-entry table, and that stored values at the
 * int32 limit stay intact.
 */
#include "progression/profile.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace quorvale::progression {
namespace {

constexpr int32_t INT_TOP = std::numeric_limits<int32_t>::max();

TEST(ProfileTest, ThresholdsAddUpAndEachReachedOneRaisesTheLevelOnce) {
  Profile profile;
  profile.SetLevels({{2, {10, 0}}, {3, {20, 0}}});
  EXPECT_EQ(profile.NextLevelExp(), 10);
  profile.SetExperience(9);
  EXPECT_EQ(profile.Level(), 1);
  profile.SetExperience(100);
  EXPECT_EQ(profile.Level(), 2) << "one level per call, however far past the threshold";
  // Level 3 needs the sum of both entries, 10 + 20, not its own 20.
  EXPECT_EQ(profile.NextLevelExp(), 30);
}

TEST(ProfileTest, AStoredLevelAtTheTopOfTheRangeNeitherWrapsNorBreaksTheThreshold) {
  Profile profile;
  profile.SetLevels({{2, {10, 0}}, {3, {20, 0}}});
  profile.Set(INT_TOP, 5);
  EXPECT_EQ(profile.NextLevelExp(), 30) << "every level of the table lies below the stored one";
  // 1000 is past the threshold of 30, yet the level must hold: one more would overflow int32.
  profile.SetExperience(1000);
  EXPECT_EQ(profile.Level(), INT_TOP);

  const auto stored = Profile::FromJsonText(R"({"Experience": 2147483647, "Level": 2147483647})");
  ASSERT_TRUE(stored);
  profile.Set(*stored);
  EXPECT_EQ(profile.Level(), INT_TOP);
  EXPECT_EQ(profile.Experience(), INT_TOP);
}

}  // namespace
}  // namespace quorvale::progression
