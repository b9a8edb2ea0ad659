#include "base/random.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameSequenceEverywhere) {
  // Fixed values: a change of generator or mapping would silently change every seeded game, so it must fail here.
  Random random(42);
  std::vector<uint64_t> first;
  for (int i = 0; i < 3; ++i) {
    first.push_back(random.NextU64());
  }
  Random again(42);
  for (uint64_t value : first) {
    EXPECT_EQ(again.NextU64(), value);
  }
  Random known(1);
  EXPECT_EQ(known.NextU64(), 0xB3F2AF6D0FC710C5ULL);
  EXPECT_NE(Random(1).NextU64(), Random(2).NextU64());
}

TEST(RandomTest, RangesStayInBoundsAndCoverThem) {
  Random random(7);
  std::array<int, 5> seen{};
  for (int i = 0; i < 5000; ++i) {
    const int value = random.Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    ++seen[static_cast<std::size_t>(value + 2)];
    const float f = random.Value01();
    ASSERT_GE(f, 0.0F);
    ASSERT_LT(f, 1.0F);
    const float g = random.Range(2.0F, 3.0F);
    ASSERT_GE(g, 2.0F);
    ASSERT_LE(g, 3.0F);
  }
  for (int count : seen) {
    EXPECT_GT(count, 850);  // each of five buckets expects 1000
    EXPECT_LT(count, 1150);
  }
  EXPECT_EQ(random.Range(4, 4), 4) << "an empty range gives its start";
  EXPECT_EQ(random.Range(5, 1), 5);
  EXPECT_EQ(random.Below(0), 0U);
  EXPECT_EQ(random.Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
}

}  // namespace
}  // namespace quorvale
