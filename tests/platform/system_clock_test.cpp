#include "platform/runtime/system_clock.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/manual_clock.h"

namespace quorvale::platform {
namespace {

// Switches the process's time zone for one test. POSIX zone rules need no zone database on the machine.
class ZoneOverride {
 public:
  explicit ZoneOverride(const char* zone) {
    if (const char* previous = std::getenv("TZ")) {
      _previous = previous;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneOverride() {
    if (_previous) {
      setenv("TZ", _previous->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> _previous;
};

TEST(SystemClockTest, UnixMillisFollowsTheWallClock) {
  SystemClock clock;
  const double before = static_cast<double>(std::time(nullptr)) * 1000.0;
  const double now = clock.UnixMillis();
  // std::time reads the kernel's coarse clock, which changes second only at the next tick: just past a second's
  // boundary it can still give the one before, so the bound allows a second more.
  const double after = static_cast<double>(std::time(nullptr) + 2) * 1000.0;
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(SystemClockTest, OffsetsOfTheLocalZone) {
  struct Case {
    const char* zone;
    int32_t base;
    int32_t daylight;
  };
  // Zones north and south of the equator (so one of them is on daylight time whatever the date), one without
  // daylight saving, one a half hour off.
  const Case cases[] = {
      {"UTC0", 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600, -4 * 3600},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * 3600, 11 * 3600},
      {"IST-5:30", 5 * 3600 + 1800, 5 * 3600 + 1800},
  };
  SystemClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ZoneOverride zone(c.zone);
    EXPECT_EQ(clock.BaseUtcOffsetSeconds(), c.base);
    const int32_t current = clock.CurrentUtcOffsetSeconds();
    EXPECT_TRUE(current == c.base || current == c.daylight) << current;
  }
}

TEST(ManualClockTest, MovesOnlyWhenTold) {
  testing::ManualClock clock(1'000.0, 3600, 7200);
  EXPECT_EQ(clock.UnixMillis(), 1'000.0);
  clock.AdvanceSeconds(1.5);
  clock.AdvanceMillis(250.0);
  EXPECT_EQ(clock.UnixMillis(), 2'750.0);
  clock.SetUnixMillis(5.0);
  clock.SetOffsets(-3600, 0);
  EXPECT_EQ(clock.UnixMillis(), 5.0);
  EXPECT_EQ(clock.BaseUtcOffsetSeconds(), -3600);
  EXPECT_EQ(clock.CurrentUtcOffsetSeconds(), 0);
}

}  // namespace
}  // namespace quorvale::platform
