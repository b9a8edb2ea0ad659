// The statistics' recording on the two paths that run it: every load and unload of a frame, and the catch-up's
// spread of the time away, for many vehicles. Each is measured against a plain reference, a map of minutes per
// name made anew at every call; before anything is timed, both must give the same hour sums and the same
// three hours of minutes for every building and route.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "routes/production_stats.h"

namespace {

using quorvale::routes::ProductionStats;
using Kind = ProductionStats::Kind;

// A multiple of 3600, so play starts on a whole minute and a whole hour, and the second offsets
// added to it map plainly onto minutes.
constexpr int64_t T0 = 1'800'000'000;
constexpr int BUILDINGS = 60;
constexpr int VEHICLES = 2000;
constexpr int64_t AWAY_SECONDS = 6 * 3600;

struct Trip {
  std::string resource;
  std::string from;
  std::string to;
};

// The resource, the source and the target all depend on i modulo 60, so the 2,000 vehicles share
// 60 routes, 33 or 34 on each. Vehicle 1 carries Resource1 from Build1 to Build10, and so does
// vehicle 61. Since 7 and 60 share no factor, each building is the target of exactly one route,
// and no route ends where it starts.
std::vector<Trip> Trips() {
  std::vector<Trip> trips;
  trips.reserve(VEHICLES);
  for (int i = 0; i < VEHICLES; ++i) {
    trips.push_back({"Resource" + std::to_string(i % 12), "Build" + std::to_string(i % BUILDINGS),
                     "Build" + std::to_string((i * 7 + 3) % BUILDINGS)});
  }
  return trips;
}

// Every minute of the series by name, the ring's reach applied only when asked.
class ReferenceStats {
 public:
  using Minutes = std::map<int64_t, std::array<int64_t, 3>>;

  void Add(const std::string& key, Kind kind, int64_t minute, int32_t amount) {
    // A zero must leave no trace: booking it would create the series or move its latest minute,
    // and with it the window that At reads.
    if (amount == 0) {
      return;
    }
    Minutes& minutes = _series[key];
    // A new minute starts with three zeros. The kind is the index, so its values have to stay
    // within 0 to 2.
    minutes[minute][static_cast<std::size_t>(kind)] += amount;
    int64_t& last = _last[key];
    // The map's largest minute, not the one just booked, because calls can step back in time. One
    // route's vehicle 59 unloads at second 60, then vehicle 119 loads at second 59.
    last = minutes.rbegin()->first;
  }
  void Load(const Trip& trip, int32_t taken, int32_t consumed, int64_t seconds) {
    const int64_t minute = ProductionStats::MinuteOf(seconds);
    Add("B:" + trip.from, Kind::Produced, minute, taken);
    Add("B:" + trip.from, Kind::Consumed, minute, consumed);
    Add(RouteName(trip), Kind::Produced, minute, taken);
    Add(RouteName(trip), Kind::Consumed, minute, consumed);
  }
  void Unload(const Trip& trip, int32_t added, int64_t seconds) {
    const int64_t minute = ProductionStats::MinuteOf(seconds);
    Add("B:" + trip.to, Kind::Delivered, minute, added);
    Add(RouteName(trip), Kind::Delivered, minute, added);
  }
  void Away(const Trip& trip, int32_t taken, int32_t consumed, int32_t added, int64_t from, int64_t to) {
    // The time away is half open: taking one second off the end keeps a stretch that stops on a
    // minute's boundary from claiming the minute after it.
    const int64_t first = ProductionStats::MinuteOf(from);
    const int64_t last = ProductionStats::MinuteOf(to - 1);
    const int64_t span = last - first + 1;
    for (int64_t minute = first; minute <= last; ++minute) {
      const auto share = [&](int32_t total) {
        // The remainder goes to the earliest minutes, one unit each, so the shares add up to the
        // total. 1,000 units over 360 minutes give 3 to the first 280 and 2 to the other 80. A
        // span of zero never gets here, as the loop then has no minute to visit.
        return static_cast<int32_t>(total / span + (minute - first < total % span ? 1 : 0));
      };
      Add("B:" + trip.from, Kind::Produced, minute, share(taken));
      Add("B:" + trip.from, Kind::Consumed, minute, share(consumed));
      Add(RouteName(trip), Kind::Produced, minute, share(taken));
      Add(RouteName(trip), Kind::Consumed, minute, share(consumed));
      Add("B:" + trip.to, Kind::Delivered, minute, share(added));
      Add(RouteName(trip), Kind::Delivered, minute, share(added));
    }
  }
  int64_t At(const std::string& key, Kind kind, int64_t minute) const {
    const auto series = _series.find(key);
    // The window ends at the key's latest minute of any kind, not at the time of asking. Older
    // minutes stay in the map but read as zero. The test for a missing series must come first,
    // since at() throws for a key that was never booked.
    if (series == _series.end() || minute <= _last.at(key) - ProductionStats::HISTORY_MINUTES ||
        minute > _last.at(key)) {
      return 0;
    }
    const auto found = series->second.find(minute);
    return found == series->second.end() ? 0 : found->second[static_cast<std::size_t>(kind)];
  }
  // The prefixes keep routes and buildings apart in the one map of series.
  static std::string RouteName(const Trip& trip) { return "R:" + trip.resource + "|" + trip.from + "|" + trip.to; }

 private:
  std::map<std::string, Minutes> _series;
  std::map<std::string, int64_t> _last;
};

// One hour of play: each vehicle loads and unloads once a minute.
template <typename Load, typename Unload>
void PlayHour(const std::vector<Trip>& trips, Load load, Unload unload) {
  for (int second = 0; second < 3600; second += 60) {
    for (std::size_t i = 0; i < trips.size(); ++i) {
      const int64_t at = T0 + second + static_cast<int64_t>(i % 60);
      load(trips[i], 10, static_cast<int32_t>(i % 3), at);
      // For vehicles with i % 60 == 59 the unload falls in the next minute, so the last round
      // reaches one second into the following hour.
      unload(trips[i], 10, at + 1);
    }
  }
}

void Require(bool ok, const char* what) {
  // An explicit abort rather than an assert, so the comparison also holds in builds that define
  // NDEBUG.
  if (!ok) {
    std::fprintf(stderr, "the statistics and the reference differ: %s\n", what);
    std::abort();
  }
}

void Compare(const ProductionStats& stats, const ReferenceStats& reference, const std::vector<Trip>& trips,
             int64_t now) {
  const int64_t nowMinute = ProductionStats::MinuteOf(now);
  for (const Trip& trip : trips) {
    for (Kind kind : {Kind::Produced, Kind::Delivered, Kind::Consumed}) {
      const std::vector<float> history =
          stats.RouteHistory({trip.resource, trip.from, trip.to}, kind, now, ProductionStats::HISTORY_MINUTES);
      // Deliveries are booked on the building at the route's end, loads and consumption on the one
      // at its start.
      const std::vector<float> build = stats.BuildHistory(kind == Kind::Delivered ? trip.to : trip.from, kind, now,
                                                          ProductionStats::HISTORY_MINUTES);
      int64_t hour = 0;
      for (int32_t i = 0; i < ProductionStats::HISTORY_MINUTES; ++i) {
        // Histories run from the oldest minute to the current one, so the last index stands for
        // nowMinute.
        const int64_t minute = nowMinute - (ProductionStats::HISTORY_MINUTES - 1 - i);
        Require(history[static_cast<std::size_t>(i)] ==
                    static_cast<float>(reference.At(ReferenceStats::RouteName(trip), kind, minute)),
                "a route's minute");
        Require(
            build[static_cast<std::size_t>(i)] ==
                static_cast<float>(reference.At("B:" + (kind == Kind::Delivered ? trip.to : trip.from), kind, minute)),
            "a building's minute");
        // Only the newest sixty entries count towards the hour.
        hour += i >= ProductionStats::HISTORY_MINUTES - ProductionStats::MINUTES_PER_HOUR
                    ? reference.At(ReferenceStats::RouteName(trip), kind, minute)
                    : 0;
      }
      Require(stats.RoutePerHour({trip.resource, trip.from, trip.to}, kind, now) == hour, "a route's hour");
    }
  }
}

const std::vector<Trip>& CheckedTrips() {
  // Initialised once, on the first call, so the check is not repeated when the benchmark library
  // calls a function again to settle its iteration count. Callers fetch the trips before their
  // timed loop, which keeps the check out of the figures.
  static const std::vector<Trip> trips = [] {
    std::vector<Trip> made = Trips();
    ProductionStats stats;
    ReferenceStats reference;
    PlayHour(
        made,
        [&stats](const Trip& t, int32_t taken, int32_t consumed, int64_t at) {
          stats.RecordLoad(t.resource, t.from, t.to, taken, consumed, at);
        },
        [&stats](const Trip& t, int32_t added, int64_t at) {
          stats.RecordUnload(t.resource, t.from, t.to, added, at);
        });
    PlayHour(
        made,
        [&reference](const Trip& t, int32_t taken, int32_t consumed, int64_t at) {
          reference.Load(t, taken, consumed, at);
        },
        [&reference](const Trip& t, int32_t added, int64_t at) { reference.Unload(t, added, at); });
    // Six hours away afterwards: half of them fall beyond the ring.
    for (std::size_t i = 0; i < made.size(); ++i) {
      // A different amount for each vehicle tries many remainders: 1,000 leaves 280 over 360
      // minutes, while 1,080 leaves none.
      const auto units = static_cast<int32_t>(1000 + i);
      stats.RecordAway(made[i].resource, made[i].from, made[i].to, units, units / 2, units, T0 + 3600,
                       T0 + 3600 + AWAY_SECONDS);
      reference.Away(made[i], units, units / 2, units, T0 + 3600, T0 + 3600 + AWAY_SECONDS);
    }
    // The last second of the time away. Even the smallest amount, 500 consumed, gives each minute
    // at least one unit, so every series of the reference ends at this very minute and its window
    // matches the one asked for.
    Compare(stats, reference, made, T0 + 3600 + AWAY_SECONDS - 1);
    return made;
  }();
  return trips;
}

void BM_FrameRecording(benchmark::State& state) {
  const std::vector<Trip>& trips = CheckedTrips();
  for (auto _ : state) {
    // Made anew in each iteration, so that every pass records into empty statistics; making and
    // destroying them is part of the time.
    ProductionStats stats;
    PlayHour(
        trips,
        [&stats](const Trip& t, int32_t taken, int32_t consumed, int64_t at) {
          stats.RecordLoad(t.resource, t.from, t.to, taken, consumed, at);
        },
        [&stats](const Trip& t, int32_t added, int64_t at) {
          stats.RecordUnload(t.resource, t.from, t.to, added, at);
        });
    benchmark::DoNotOptimize(stats.Builds().size());
  }
  // Sixty rounds of 2,000 vehicles, a load and an unload each: 240,000 items an iteration.
  state.SetItemsProcessed(state.iterations() * 60 * VEHICLES * 2);
}

void BM_FrameRecordingReference(benchmark::State& state) {
  const std::vector<Trip>& trips = CheckedTrips();
  for (auto _ : state) {
    ReferenceStats reference;
    PlayHour(
        trips,
        [&reference](const Trip& t, int32_t taken, int32_t consumed, int64_t at) {
          reference.Load(t, taken, consumed, at);
        },
        [&reference](const Trip& t, int32_t added, int64_t at) { reference.Unload(t, added, at); });
    benchmark::DoNotOptimize(&reference);
  }
  state.SetItemsProcessed(state.iterations() * 60 * VEHICLES * 2);
}

void BM_CatchUpSixHours(benchmark::State& state) {
  const std::vector<Trip>& trips = CheckedTrips();
  for (auto _ : state) {
    ProductionStats stats;
    for (const Trip& t : trips) {
      // Over 360 minutes 5,000 units leave a remainder, and 100 units are fewer than the minutes,
      // so the reference's split gives one to each of the first 100 and nothing to the rest.
      stats.RecordAway(t.resource, t.from, t.to, 5000, 100, 5000, T0, T0 + AWAY_SECONDS);
    }
    benchmark::DoNotOptimize(stats.Routes().size());
  }
  // An item here is one vehicle's whole absence, not a minute of it.
  state.SetItemsProcessed(state.iterations() * VEHICLES);
}

void BM_CatchUpSixHoursReference(benchmark::State& state) {
  const std::vector<Trip>& trips = CheckedTrips();
  for (auto _ : state) {
    ReferenceStats reference;
    for (const Trip& t : trips) {
      // Six Add calls for each of 360 minutes, every one with a key built afresh.
      reference.Away(t, 5000, 100, 5000, T0, T0 + AWAY_SECONDS);
    }
    benchmark::DoNotOptimize(&reference);
  }
  state.SetItemsProcessed(state.iterations() * VEHICLES);
}

BENCHMARK(BM_FrameRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRecordingReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatchUpSixHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatchUpSixHoursReference)->Unit(benchmark::kMillisecond);

}  // namespace
