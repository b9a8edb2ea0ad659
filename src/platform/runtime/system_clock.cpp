#include "platform/runtime/system_clock.h"

#include <chrono>
#include <ctime>

namespace quorvale::platform {

namespace {

constexpr int32_t kUsualDaylightShift = 3600;

bool LocalTime(std::time_t when, std::tm& out) {
  return localtime_r(&when, &out) != nullptr;
}

// Noon on the first of `month` (0-based) of the year in `now`: safely inside one offset regime in every zone.
std::time_t NoonOnFirstOf(const std::tm& now, int month) {
  std::tm probe{};
  probe.tm_year = now.tm_year;
  probe.tm_mon = month;
  probe.tm_mday = 1;
  probe.tm_hour = 12;
  probe.tm_isdst = -1;
  return std::mktime(&probe);
}

}  // namespace

double SystemClock::UnixMillis() const {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

int32_t SystemClock::BaseUtcOffsetSeconds() const {
  std::tm now{};
  if (!LocalTime(std::time(nullptr), now)) {
    return 0;
  }
  if (now.tm_isdst <= 0) {
    return static_cast<int32_t>(now.tm_gmtoff);
  }
  // Daylight saving is on: the standard offset is the one in force in January or July, whichever of them is not
  // daylight time (that covers both hemispheres).
  for (int month : {0, 6}) {
    std::tm probe{};
    const std::time_t when = NoonOnFirstOf(now, month);
    if (when != static_cast<std::time_t>(-1) && LocalTime(when, probe) && probe.tm_isdst == 0) {
      return static_cast<int32_t>(probe.tm_gmtoff);
    }
  }
  return static_cast<int32_t>(now.tm_gmtoff) - kUsualDaylightShift;
}

int32_t SystemClock::CurrentUtcOffsetSeconds() const {
  std::tm now{};
  if (!LocalTime(std::time(nullptr), now)) {
    return 0;
  }
  return static_cast<int32_t>(now.tm_gmtoff);
}

}  // namespace quorvale::platform
