/*
 * Keeps a player's experience and level in step with the level table, and converts both to JSON
 * and back. Experience is a running total that a level-up does not reset, so thresholds are sums
 * of table entries. SetExperience compares the total with NextLevelExp.
 */
#include "progression/profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::progression {

void Profile::SetExperience(int32_t value) {
  _experience = value;
  // A stored level may already be the largest int; it stays there instead of wrapping round.
  if (value >= NextLevelExp() && _level < std::numeric_limits<int32_t>::max()) {
    ++_level;
    // Raised before onExperienceChanged, whose listeners therefore already see the new level.
    onLevelChanged.Emit(_level);
  }
  onExperienceChanged.Emit(value);
}

int32_t Profile::NextLevelExp() const {
  if (_levels.empty()) {
    return std::numeric_limits<int32_t>::max();
  }
  int64_t sum = 0;
  // The map runs in key order. With costs 0, 100 and 200 for levels 1 to 3, a player at level 2
  // gets 300.
  for (const auto& [level, entry] : _levels) {
    if (int64_t{level} > int64_t{_level} + 1) {
      break;
    }
    sum += entry.Exp;
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// With those costs, 150 leaves 50 after level 2 and falls below zero at level 3, giving 2.
int32_t Profile::GetLevelByExp(int32_t exp) const {
  int64_t remainder = exp;
  for (const auto& [level, entry] : _levels) {
    remainder -= entry.Exp;
    if (remainder < 0) {
      return level - 1;
    }
  }
  return _levels.empty() ? START_LEVEL : _levels.rbegin()->first;
}

ProfileLevel Profile::GetProfileLevel(int32_t level) const {
  auto found = _levels.find(level);
  return found != _levels.end() ? found->second : ProfileLevel{};
}

void Profile::Set(int32_t level, int32_t experience) {
  // The level goes first because SetExperience measures against it, and may raise it by one.
  _level = level;
  SetExperience(experience);
}

std::string Profile::ToJsonText() const {
  json::Json record = json::Json::object();
  record["Experience"] = _experience;
  record["Level"] = _level;
  return json::Dump(record);
}

std::optional<Profile> Profile::FromJsonText(std::string_view text) {
  auto parsed = json::Parse(text, "profile");
  if (!parsed) {
    return std::nullopt;
  }
  if (!parsed->is_object()) {
    log::Warn("Stored profile is not an object; using a fresh profile");
    return std::nullopt;
  }
  Profile profile;
  for (const char* key : {"Experience", "Level"}) {
    if (parsed->contains(key) && !json::GetInt(*parsed, key)) {
      log::Warn("Stored profile member {} is not an integer; using a fresh profile", key);
      return std::nullopt;
    }
  }
  // Written straight to the fields, so loading raises no signal.
  profile._experience = json::GetInt(*parsed, "Experience").value_or(0);
  profile._level = json::GetInt(*parsed, "Level").value_or(START_LEVEL);
  return profile;
}

}  // namespace quorvale::progression
