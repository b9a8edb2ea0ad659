/*
 * Checks that Epoch turns a device clock into whole seconds, milliseconds, dates and time-zone
 * hours. Epoch keeps its clock and serverDiff as static state, so the tests put a ManualClock in
 * place through a ScopedClock and then move that clock by hand. SetServerTime stores the gap
 * between the given time and the device second, and later second-based reads add it while
 * millisecond reads do not. A clock has to be installed before a time is read or a server time
 * set.
 */
#include "common/epoch.h"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/testing/manual_clock.h"

namespace quorvale::common {
namespace {

using namespace std::chrono_literals;
using platform::testing::ManualClock;

// 2024-03-10 12:34:56.789 UTC.
constexpr double NOON_MS = 1710074096789.0;
constexpr int NOON_S = 1710074096;

class EpochTest : public ::testing::Test {
 protected:
  EpochTest() { clock.SetUnixMillis(NOON_MS); }

  ManualClock clock;
  // Declared after clock, so it is built after it and destroyed before it; Epoch is never left
  // holding a dead fixture clock.
  Epoch::ScopedClock scope{clock};
};

TEST_F(EpochTest, CurrentTruncatesDeviceMillisecondsTowardZero) {
  EXPECT_EQ(Epoch::Current(), NOON_S);
  EXPECT_DOUBLE_EQ(Epoch::CurrentMs(), NOON_MS);

  // -1500 ms is -1.5 s and gives -1, where rounding down would give -2.
  clock.SetUnixMillis(-1500.0);
  EXPECT_EQ(Epoch::Current(), -1);
  clock.SetUnixMillis(999.9);
  EXPECT_EQ(Epoch::Current(), 0);
}

TEST_F(EpochTest, ServerTimeFollowsTheDeviceClockAndASecondCallReplacesTheOffset) {
  const int server = 1800000000;
  Epoch::SetServerTime(server);
  EXPECT_EQ(Epoch::Current(), server);
  EXPECT_EQ(Epoch::Current(), server);
  EXPECT_EQ(Epoch::serverDiff, server - NOON_S);

  // The clock starts 789 ms into its second, so 200 ms more reaches only 989 ms.
  clock.AdvanceSeconds(0.2);  // same device second
  EXPECT_EQ(Epoch::Current(), server);
  clock.AdvanceSeconds(7);
  EXPECT_EQ(Epoch::Current(), server + 7);

  // The new offset is measured against the bare device clock, not the corrected time.
  const int earlier = 1600000000;
  Epoch::SetServerTime(earlier);
  EXPECT_EQ(Epoch::Current(), earlier);
  clock.AdvanceSeconds(3);
  EXPECT_EQ(Epoch::Current(), earlier + 3);

  // Millisecond time never carries the offset.
  EXPECT_DOUBLE_EQ(Epoch::CurrentMs(), NOON_MS + 10200.0);
  // The three advances, 0.2 + 7 + 3 seconds, add up to 10200 ms.
  EXPECT_DOUBLE_EQ(Epoch::SecondsElapsedMs(NOON_MS), 10200.0);
}

TEST_F(EpochTest, DateTimesAndTimestampsAgreeWithTheOffset) {
  EXPECT_EQ(Epoch::FromSeconds(0).time_since_epoch(), 0s);
  EXPECT_EQ(Epoch::GetTimestamp(Epoch::FromSeconds(12345)), 12345);
  EXPECT_EQ(Epoch::GetTimestamp(Epoch::UtcNow()), NOON_S);

  Epoch::SetServerTime(NOON_S + 100);
  // FromSeconds applies no offset; GetTimestamp adds it, so a UtcNow round trip lands on Current.
  EXPECT_EQ(Epoch::FromSeconds(NOON_S).time_since_epoch().count(), NOON_S);
  EXPECT_EQ(Epoch::GetTimestamp(Epoch::FromSeconds(NOON_S)), NOON_S + 100);
  EXPECT_EQ(Epoch::UtcNow().time_since_epoch().count(), NOON_S + 100);
  EXPECT_EQ(Epoch::Current(), NOON_S + 100);
}

TEST_F(EpochTest, SecondsElapsedIsAnAbsoluteDifference) {
  EXPECT_EQ(Epoch::SecondsElapsed(NOON_S - 60), 60);
  // A moment ahead of the clock gives the same 60 as one behind it, so the sign is lost to the
  // caller.
  EXPECT_EQ(Epoch::SecondsElapsed(NOON_S + 60), 60);
  EXPECT_EQ(Epoch::SecondsElapsed(10, 25), 15);
  EXPECT_EQ(Epoch::SecondsElapsed(25, 10), 15);
  EXPECT_EQ(Epoch::SecondsElapsed(-5, 5), 10);
}

TEST_F(EpochTest, TimeZoneReadsUseTheBaseOffsetInWholeHours) {
  struct Case {
    int32_t baseOffset;
    int expectedHours;
  };
  // Half-hour zones lose their half toward zero: 19800 s gives 5, and -12600 s gives -3, not -4.
  for (const Case& c :
       {Case{0, 0}, Case{3 * 3600, 3}, Case{5 * 3600 + 1800, 5}, Case{-(3 * 3600 + 1800), -3}, Case{-8 * 3600, -8}}) {
    clock.SetOffsets(c.baseOffset, 0);
    EXPECT_EQ(Epoch::TimezoneOffset(), c.expectedHours) << c.baseOffset;
  }
}

TEST_F(EpochTest, TodayIsLocalMidnightShiftedByTheWholeHourOffset) {
  const int64_t utcMidnight = NOON_S - NOON_S % 86400;  // 2024-03-10 00:00 UTC

  // UTC+3, no daylight saving: local 15:34, midnight local is 21:00 UTC the day before.
  clock.SetOffsets(3 * 3600, 3 * 3600);
  EXPECT_EQ(Epoch::Today().time_since_epoch().count(), utcMidnight - 3 * 3600);
  EXPECT_EQ(Epoch::Now().time_since_epoch().count(), NOON_S + 3 * 3600);

  // UTC-5 with one hour of daylight saving (UTC-4 now): the local date is still the 10th.
  clock.SetOffsets(-5 * 3600, -4 * 3600);
  // Today shifts by the base offset of five hours, while Now uses the current offset of four.
  EXPECT_EQ(Epoch::Today().time_since_epoch().count(), utcMidnight + 5 * 3600);
  EXPECT_EQ(Epoch::Now().time_since_epoch().count(), NOON_S - 4 * 3600);

  // UTC+14: local time is already past midnight of the 11th.
  clock.SetOffsets(14 * 3600, 14 * 3600);
  // 12:34 UTC is 02:34 on the 11th there, and that day's midnight is 10:00 UTC on the 10th.
  EXPECT_EQ(Epoch::Today().time_since_epoch().count(), utcMidnight + 86400 - 14 * 3600);

  // Before 1970 the local date still starts at the midnight before, not after.
  clock.SetOffsets(0, 0);
  clock.SetUnixMillis(-3600.0 * 1000);
  // The clock stands at 23:00 on 31 December 1969; a division truncating toward zero would give 0
  // here.
  EXPECT_EQ(Epoch::Today().time_since_epoch().count(), -86400);

  clock.SetUnixMillis(NOON_MS);
  Epoch::SetServerTime(NOON_S + 50);
  // The server offset moves the midnight itself, so Today is then 50 seconds past it.
  EXPECT_EQ(Epoch::Today().time_since_epoch().count(), utcMidnight + 50);
  EXPECT_EQ(Epoch::Now().time_since_epoch().count(), NOON_S + 50);
}

TEST(EpochClockTest, NestedScopesRestoreThePreviousClockAndOffset) {
  ManualClock base;
  base.SetUnixMillis(100.0 * 1000);
  Epoch::ScopedClock baseScope(base);
  Epoch::SetServerTime(700);
  {
    ManualClock outer;
    outer.SetUnixMillis(1000.0 * 1000);
    Epoch::ScopedClock outerScope(outer);
    EXPECT_EQ(Epoch::serverDiff, 0);
    Epoch::SetServerTime(5000);
    {
      ManualClock inner;
      inner.SetUnixMillis(2000.0 * 1000);
      Epoch::ScopedClock innerScope(inner);
      // A new scope starts from a zero offset, whatever the enclosing one had set.
      EXPECT_EQ(Epoch::serverDiff, 0);
      EXPECT_EQ(Epoch::Current(), 2000);
    }
    EXPECT_EQ(Epoch::serverDiff, 4000);
    EXPECT_EQ(Epoch::Current(), 5000);
  }
  // Back on the base clock at 100 s, the offset is again 700 - 100 = 600.
  EXPECT_EQ(Epoch::serverDiff, 600);
  EXPECT_EQ(Epoch::Current(), 700);
}

TEST(EpochClockTest, ReadingWithoutAClockThrowsAndUseClockInstallsOne) {
  ManualClock outer;
  // Held for its destructor, which puts back the earlier clock state after this test has removed
  // and replaced the clock.
  Epoch::ScopedClock restore(outer);
  Epoch::RemoveClock();
  EXPECT_FALSE(Epoch::HasClock());
  EXPECT_THROW(Epoch::Now(), std::logic_error);
  EXPECT_THROW(Epoch::SetServerTime(1), std::logic_error);
  // Caught by hand because the message is checked too: it must name UseClock.
  try {
    Epoch::Current();
    ADD_FAILURE() << "Current() read a time without a clock";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("UseClock"), std::string::npos) << error.what();
  }

  ManualClock clock;
  clock.SetUnixMillis(42000.0);
  Epoch::UseClock(clock);
  EXPECT_EQ(Epoch::Current(), 42);
}

}  // namespace
}  // namespace quorvale::common
