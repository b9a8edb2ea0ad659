#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/stored_keys.h"

namespace quorvale::economy {
class Build;
}

namespace quorvale::routes {

// What each building and each route produced, delivered and consumed, one count per game minute over the last hours
// of game time. Vehicles report every load and unload as it happens; the offline catch-up reports what it moved
// spread over the minutes the game was closed. Kept in a stored record of its own, so the vehicles' and buildings'
// records, and every peer that reads them, stay as they were.
//
// For a building, produced counts the units vehicles took from its outputs, delivered the units vehicles brought to
// its inputs, consumed the ingredients its production used up for what was taken. For a route, produced counts the
// units loaded at its source, delivered those unloaded at its target, consumed the source's ingredients that went
// into them.
class ProductionStats {
 public:
  static constexpr std::string_view SAVE_KEY = keys::PRODUCTION_STATS;
  // Three hours of game time.
  static constexpr int32_t HISTORY_MINUTES = 180;
  static constexpr int32_t MINUTES_PER_HOUR = 60;

  enum class Kind { Produced, Delivered, Consumed };
  static constexpr std::size_t KIND_COUNT = 3;

  // One building's or route's counts: a ring of minutes ending at `lastMinute`.
  struct Series {
    int64_t lastMinute = 0;
    // Nothing was added yet: the first count sets the ring's end.
    bool used = false;
    std::array<std::array<int32_t, HISTORY_MINUTES>, KIND_COUNT> counts{};

    // Adds at `minute`, moving the ring on first; a minute older than the ring holds is dropped.
    void Add(Kind kind, int64_t minute, int32_t amount);
    // The count of the minute, 0 outside the ring.
    int32_t At(Kind kind, int64_t minute) const;
  };

  struct RouteKey {
    std::string resource;
    std::string fromBuild;
    std::string toBuild;
    friend bool operator==(const RouteKey&, const RouteKey&) = default;
  };
  // Looked up by the three names without making a key of them.
  struct RouteKeyLess {
    using is_transparent = void;
    using Names = std::tuple<std::string_view, std::string_view, std::string_view>;
    static Names Of(const RouteKey& key) { return {key.resource, key.fromBuild, key.toBuild}; }
    static const Names& Of(const Names& names) { return names; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return Of(a) < Of(b);
    }
  };

  static int64_t MinuteOf(int64_t seconds) { return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60; }

  // A vehicle loaded `taken` units of `resource` at `fromBuild` for the route to `toBuild`; making them used up
  // `consumed` units of the source's ingredients.
  void RecordLoad(std::string_view resource, std::string_view fromBuild, std::string_view toBuild, int32_t taken,
                  int32_t consumed, int64_t nowSeconds);
  // A vehicle unloaded `added` units into `toBuild`.
  void RecordUnload(std::string_view resource, std::string_view fromBuild, std::string_view toBuild, int32_t added,
                    int64_t nowSeconds);
  // The catch-up's move of one route over the time away, [fromSeconds, toSeconds), spread evenly over its minutes
  // (the earlier minutes take the remainder); what falls before the ring's reach is dropped.
  void RecordAway(std::string_view resource, std::string_view fromBuild, std::string_view toBuild, int32_t taken,
                  int32_t consumed, int32_t added, int64_t fromSeconds, int64_t toSeconds);

  // The sum over the last hour ending with the minute of `nowSeconds`; 0 for one never seen.
  int32_t BuildPerHour(std::string_view build, Kind kind, int64_t nowSeconds) const;
  int32_t RoutePerHour(const RouteKey& route, Kind kind, int64_t nowSeconds) const;
  // The last `minutes` minutes up to the minute of `nowSeconds`, oldest first, for the graphs.
  std::vector<float> BuildHistory(std::string_view build, Kind kind, int64_t nowSeconds, int32_t minutes) const;
  std::vector<float> RouteHistory(const RouteKey& route, Kind kind, int64_t nowSeconds, int32_t minutes) const;

  const std::map<std::string, Series, std::less<>>& Builds() const { return _builds; }
  const std::map<RouteKey, Series, RouteKeyLess>& Routes() const { return _routes; }
  // A change since the last save.
  bool Changed() const { return _changed; }
  void Clear();

  // The stored text: the non-zero minutes of every building and route.
  std::string ToText() const;
  // Reads a stored text; none for a malformed one (logged), which leaves this as it was.
  bool ReadText(std::string_view text);
  void MarkSaved() { _changed = false; }

 private:
  Series& Build(std::string_view name);
  Series& Route(std::string_view resource, std::string_view fromBuild, std::string_view toBuild);

  std::map<std::string, Series, std::less<>> _builds;
  std::map<RouteKey, Series, RouteKeyLess> _routes;
  bool _changed = false;
};

// The units in a production building's inputs, which its production uses up as vehicles load; 0 for other kinds,
// whose inputs are what they hold, not what they spend.
int64_t IngredientStock(const economy::Build& build);

// The hour's sum of one series at `nowMinute`.
int32_t HourSum(const ProductionStats::Series& series, ProductionStats::Kind kind, int64_t nowMinute);

}  // namespace quorvale::routes
