/*
 * Keeps per-minute counts of goods produced, delivered and consumed, once per building and once
 * per route, and answers hourly sums and histories from them. The Record methods turn game seconds
 * into a minute and add to a Series, a ring of counters ending at its lastMinute. Queries read
 * through Series::At, where a minute outside the ring counts as zero, so idle series fade without
 * a timer. ToText and ReadText carry both maps to and from JSON; recording and Clear set _changed,
 * and a successful ReadText resets it.
 */
#include "routes/production_stats.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "economy/production_build.h"
#include "economy/resource.h"

namespace quorvale::routes {

namespace {

constexpr int64_t MINUTE_LIMIT = int64_t{1} << 40;

// Minutes that lie HISTORY_MINUTES apart share a slot, so callers must check the window or clear
// the slot first. The remainder takes the sign of the minute, hence the shift: with a ring of 60,
// minute -1 gives -1 and lands in slot 59.
std::size_t Slot(int64_t minute) {
  const int64_t slot = minute % ProductionStats::HISTORY_MINUTES;
  return static_cast<std::size_t>(slot < 0 ? slot + ProductionStats::HISTORY_MINUTES : slot);
}

// The enum's numeric value picks the ring. WriteSeries and ReadSeries use the same numbers as the
// column order of the saved text, so reordering the enum would change what stored counts mean.
std::size_t Index(ProductionStats::Kind kind) {
  return static_cast<std::size_t>(kind);
}

// The values run from oldest to newest and end with nowMinute itself: 3 minutes at minute 10 gives
// minutes 8, 9 and 10. A null series yields zeros of the full length, and a negative length yields
// an empty list.
std::vector<float> History(const ProductionStats::Series* series, ProductionStats::Kind kind, int64_t nowMinute,
                           int32_t minutes) {
  std::vector<float> values(static_cast<std::size_t>(std::max(minutes, 0)), 0.0F);
  if (series == nullptr) {
    return values;
  }
  for (int32_t i = 0; i < minutes; ++i) {
    values[static_cast<std::size_t>(i)] = static_cast<float>(series->At(kind, nowMinute - (minutes - 1 - i)));
  }
  return values;
}

void WriteSeries(json::Json& object, const ProductionStats::Series& series) {
  object["Last"] = series.lastMinute;
  json::Json minutes = json::Json::array();
  // Walks exactly one ring length, oldest minute first, so each slot is visited once. Minutes with
  // three zero counts are left out to keep the text short, which relies on ReadSeries starting
  // from a Series with zeroed counts.
  for (int64_t minute = series.lastMinute - ProductionStats::HISTORY_MINUTES + 1; minute <= series.lastMinute;
       ++minute) {
    const std::size_t slot = Slot(minute);
    const int32_t produced = series.counts[0][slot];
    const int32_t delivered = series.counts[1][slot];
    const int32_t consumed = series.counts[2][slot];
    if (produced != 0 || delivered != 0 || consumed != 0) {
      minutes.push_back(json::Json::array({minute, produced, delivered, consumed}));
    }
  }
  object["Minutes"] = std::move(minutes);
}

// Ok only for an object with a whole "Last" and a list of [minute, produced, delivered, consumed] of whole,
// non-negative counts; minutes outside the ring it ends are left out.
std::optional<ProductionStats::Series> ReadSeries(const json::Json& object) {
  if (!object.is_object()) {
    return std::nullopt;
  }
  const auto last = object.find("Last");
  const auto minutes = object.find("Minutes");
  if (last == object.end() || !last->is_number_integer() || minutes == object.end() || !minutes->is_array()) {
    return std::nullopt;
  }
  ProductionStats::Series series;
  series.lastMinute = last->get<int64_t>();
  // Far beyond any clock the game has (seconds fit 32 bits): the ring's arithmetic is kept clear of overflow.
  if (series.lastMinute < -MINUTE_LIMIT || series.lastMinute > MINUTE_LIMIT) {
    return std::nullopt;
  }
  // Set even when the minute list is empty: the next Add then compares with lastMinute and clears
  // the slots in between, instead of taking the series for a new one.
  series.used = true;
  for (const auto& entry : *minutes) {
    if (!entry.is_array() || entry.size() != 4 ||
        !std::all_of(entry.begin(), entry.end(), [](const auto& value) { return value.is_number_integer(); })) {
      return std::nullopt;
    }
    const auto minute = entry[0].get<int64_t>();
    // Counts are checked even for a minute outside the ring, so one bad number refuses the whole
    // series. If a minute is listed twice, the later entry overwrites the earlier.
    for (std::size_t kind = 0; kind < ProductionStats::KIND_COUNT; ++kind) {
      const auto count = entry[kind + 1].get<int64_t>();
      if (count < 0 || count > INT32_MAX) {
        return std::nullopt;
      }
      if (minute <= series.lastMinute && minute > series.lastMinute - ProductionStats::HISTORY_MINUTES) {
        series.counts[kind][Slot(minute)] = static_cast<int32_t>(count);
      }
    }
  }
  return series;
}

}  // namespace

// A later minute moves the ring forward, a minute still inside the window is added to its own
// slot, and one older than the window is dropped. A zero amount returns first and so does not move
// lastMinute.
void ProductionStats::Series::Add(Kind kind, int64_t minute, int32_t amount) {
  if (amount == 0) {
    return;
  }
  if (!used) {
    lastMinute = minute;
    used = true;
  } else if (minute > lastMinute) {
    // Slots being entered still hold counts from one ring length ago and must be emptied. From
    // minute 100 to 103 this clears 101, 102 and 103; a jump longer than the ring clears every
    // slot just once.
    const int64_t clear = std::min<int64_t>(minute - lastMinute, HISTORY_MINUTES);
    for (int64_t m = minute - clear + 1; m <= minute; ++m) {
      // The three kinds share one lastMinute, so all rings are cleared together, not just the one
      // being added to.
      for (auto& ring : counts) {
        ring[Slot(m)] = 0;
      }
    }
    lastMinute = minute;
  } else if (minute <= lastMinute - HISTORY_MINUTES) {
    return;
  }
  int32_t& slot = counts[Index(kind)][Slot(minute)];
  // A count that would pass the largest int stays there: a rate so high is shown as the most there is.
  slot = static_cast<int32_t>(std::min<int64_t>(int64_t{slot} + amount, INT32_MAX));
}

// The window check is what keeps a minute from reading the count of another one in the same slot.
// Minutes after lastMinute had nothing recorded and are zero.
int32_t ProductionStats::Series::At(Kind kind, int64_t minute) const {
  if (minute > lastMinute || minute <= lastMinute - HISTORY_MINUTES) {
    return 0;
  }
  return counts[Index(kind)][Slot(minute)];
}

// A building that is not a ProductionBuild counts as holding no ingredients. The sum is 64 bits
// wide because several inputs are added up.
int64_t IngredientStock(const economy::Build& build) {
  if (dynamic_cast<const economy::ProductionBuild*>(&build) == nullptr) {
    return 0;
  }
  int64_t total = 0;
  for (const auto& input : build.InResources()) {
    total += input->Count();
  }
  return total;
}

// The hour includes the running minute, so the sum covers slightly less than a full hour until
// that minute ends. It is added in 64 bits and capped on return.
int32_t HourSum(const ProductionStats::Series& series, ProductionStats::Kind kind, int64_t nowMinute) {
  int64_t sum = 0;
  for (int64_t minute = nowMinute - ProductionStats::MINUTES_PER_HOUR + 1; minute <= nowMinute; ++minute) {
    sum += series.At(kind, minute);
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Creates the series on first use, so only the recording methods call it. The returned reference
// stays valid while other entries are added, because map nodes do not move.
ProductionStats::Series& ProductionStats::Build(std::string_view name) {
  auto found = _builds.find(name);
  if (found == _builds.end()) {
    found = _builds.emplace(std::string(name), Series{}).first;
  }
  return found->second;
}

ProductionStats::Series& ProductionStats::Route(std::string_view resource, std::string_view fromBuild,
                                                std::string_view toBuild) {
  // The lookup compares views; the three strings are copied only when the route is new.
  const RouteKeyLess::Names names{resource, fromBuild, toBuild};
  auto found = _routes.find(names);
  if (found == _routes.end()) {
    found =
        _routes.emplace(RouteKey{std::string(resource), std::string(fromBuild), std::string(toBuild)}, Series{}).first;
  }
  return found->second;
}

// Both counts go to the source building and to the route. One positive count is enough to record,
// and a negative one is raised to zero, which Add ignores.
void ProductionStats::RecordLoad(std::string_view resource, std::string_view fromBuild, std::string_view toBuild,
                                 int32_t taken, int32_t consumed, int64_t nowSeconds) {
  if (taken <= 0 && consumed <= 0) {
    return;
  }
  const int64_t minute = MinuteOf(nowSeconds);
  Series& build = Build(fromBuild);
  build.Add(Kind::Produced, minute, std::max(taken, 0));
  build.Add(Kind::Consumed, minute, std::max(consumed, 0));
  Series& route = Route(resource, fromBuild, toBuild);
  route.Add(Kind::Produced, minute, std::max(taken, 0));
  route.Add(Kind::Consumed, minute, std::max(consumed, 0));
  _changed = true;
}

// The delivery is booked on the target building, while the route collects it next to its own
// loads.
void ProductionStats::RecordUnload(std::string_view resource, std::string_view fromBuild, std::string_view toBuild,
                                   int32_t added, int64_t nowSeconds) {
  if (added <= 0) {
    return;
  }
  const int64_t minute = MinuteOf(nowSeconds);
  Build(toBuild).Add(Kind::Delivered, minute, added);
  Route(resource, fromBuild, toBuild).Add(Kind::Delivered, minute, added);
  _changed = true;
}

// Spreads totals evenly over the minutes of a time span. The end second is exclusive, and an empty
// or reversed span puts everything into the first minute, so the span is at least 1 and the
// division holds.
void ProductionStats::RecordAway(std::string_view resource, std::string_view fromBuild, std::string_view toBuild,
                                 int32_t taken, int32_t consumed, int32_t added, int64_t fromSeconds,
                                 int64_t toSeconds) {
  if (taken <= 0 && consumed <= 0 && added <= 0) {
    return;
  }
  const int64_t first = MinuteOf(fromSeconds);
  const int64_t last = std::max(first, MinuteOf(std::max(fromSeconds, toSeconds - 1)));
  const int64_t span = last - first + 1;
  // Only the ring's reach is walked; the share of the minutes before it is dropped with them.
  const int64_t start = std::max(first, last - HISTORY_MINUTES + 1);
  // These references are held across further insertions, which a map allows. Source and target are
  // the same series if both names are equal.
  Series& source = Build(fromBuild);
  Series& target = Build(toBuild);
  Series& route = Route(resource, fromBuild, toBuild);
  // The remainder goes to the earliest minutes: 7 over 3 minutes becomes 3, 2, 2. Offsets count
  // from the true first minute, not from start, so the shares stay right when early minutes are
  // skipped.
  const auto share = [span, first](int32_t total, int64_t minute) {
    const int64_t base = total / span;
    const int64_t rest = total % span;
    return static_cast<int32_t>(base + (minute - first < rest ? 1 : 0));
  };
  for (int64_t minute = start; minute <= last; ++minute) {
    const int32_t takenNow = share(std::max(taken, 0), minute);
    const int32_t consumedNow = share(std::max(consumed, 0), minute);
    const int32_t addedNow = share(std::max(added, 0), minute);
    source.Add(Kind::Produced, minute, takenNow);
    source.Add(Kind::Consumed, minute, consumedNow);
    route.Add(Kind::Produced, minute, takenNow);
    route.Add(Kind::Consumed, minute, consumedNow);
    target.Add(Kind::Delivered, minute, addedNow);
    route.Add(Kind::Delivered, minute, addedNow);
  }
  _changed = true;
}

// Looks up with find rather than Build, so asking about an unknown building returns 0 and adds no
// entry.
int32_t ProductionStats::BuildPerHour(std::string_view build, Kind kind, int64_t nowSeconds) const {
  const auto found = _builds.find(build);
  return found == _builds.end() ? 0 : HourSum(found->second, kind, MinuteOf(nowSeconds));
}

int32_t ProductionStats::RoutePerHour(const RouteKey& route, Kind kind, int64_t nowSeconds) const {
  const auto found = _routes.find(route);
  return found == _routes.end() ? 0 : HourSum(found->second, kind, MinuteOf(nowSeconds));
}

std::vector<float> ProductionStats::BuildHistory(std::string_view build, Kind kind, int64_t nowSeconds,
                                                 int32_t minutes) const {
  const auto found = _builds.find(build);
  return History(found == _builds.end() ? nullptr : &found->second, kind, MinuteOf(nowSeconds), minutes);
}

std::vector<float> ProductionStats::RouteHistory(const RouteKey& route, Kind kind, int64_t nowSeconds,
                                                 int32_t minutes) const {
  const auto found = _routes.find(route);
  return History(found == _routes.end() ? nullptr : &found->second, kind, MinuteOf(nowSeconds), minutes);
}

void ProductionStats::Clear() {
  _builds.clear();
  _routes.clear();
  _changed = true;
}

std::string ProductionStats::ToText() const {
  json::Json record = json::Json::object();
  json::Json builds = json::Json::array();
  for (const auto& [name, series] : _builds) {
    json::Json build = json::Json::object();
    build["Name"] = name;
    WriteSeries(build, series);
    builds.push_back(std::move(build));
  }
  json::Json routes = json::Json::array();
  for (const auto& [key, series] : _routes) {
    json::Json route = json::Json::object();
    route["Resource"] = key.resource;
    route["FromBuild"] = key.fromBuild;
    route["ToBuild"] = key.toBuild;
    WriteSeries(route, series);
    routes.push_back(std::move(route));
  }
  record["Builds"] = std::move(builds);
  record["Routes"] = std::move(routes);
  return json::Dump(record);
}

// Reads into local maps and swaps them in at the end, so a refused text leaves the current
// statistics untouched. One malformed entry refuses everything, whereas a missing Builds or Routes
// list just counts as empty.
bool ProductionStats::ReadText(std::string_view text) {
  const std::optional<json::Json> record = json::Parse(text, SAVE_KEY);
  if (!record) {
    return false;
  }
  const auto refuse = [](std::string_view why) {
    log::Error("Stored {} is malformed ({}); the statistics start empty", SAVE_KEY, why);
    return false;
  };
  if (!record->is_object()) {
    return refuse("not an object");
  }
  std::map<std::string, Series, std::less<>> builds;
  std::map<RouteKey, Series, RouteKeyLess> routes;
  if (const auto found = record->find("Builds"); found != record->end()) {
    if (!found->is_array()) {
      return refuse("Builds is not a list");
    }
    for (const auto& entry : *found) {
      std::optional<Series> series = ReadSeries(entry);
      // Asked only after the series was read, which proves the entry is an object; the single
      // check on the name then covers both failures.
      std::optional<std::string> name = series ? json::GetString(entry, "Name") : std::nullopt;
      if (!name) {
        return refuse("a building without a name or minutes");
      }
      builds[*name] = *series;
    }
  }
  if (const auto found = record->find("Routes"); found != record->end()) {
    if (!found->is_array()) {
      return refuse("Routes is not a list");
    }
    for (const auto& entry : *found) {
      std::optional<Series> series = ReadSeries(entry);
      std::optional<std::string> resource = series ? json::GetString(entry, "Resource") : std::nullopt;
      std::optional<std::string> from = series ? json::GetString(entry, "FromBuild") : std::nullopt;
      std::optional<std::string> to = series ? json::GetString(entry, "ToBuild") : std::nullopt;
      if (!resource || !from || !to) {
        return refuse("a route without its three names or minutes");
      }
      routes[RouteKey{*resource, *from, *to}] = *series;
    }
  }
  _builds = std::move(builds);
  _routes = std::move(routes);
  // The statistics now match the text they came from, so there is no change to report.
  _changed = false;
  return true;
}

}  // namespace quorvale::routes
