#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"

namespace quorvale::progression {

// One resource paid when a profile level is reached, by name: "Banks" goes to the currency, any other name to the
// central storage.
struct ProfileBonus {
  std::string Name;
  int32_t Count = 0;

  bool operator==(const ProfileBonus&) const = default;
};

struct ProfileLevel {
  // Experience needed to come from the previous level to this one.
  int32_t Exp = 0;
  // 0, or the exploration-lab level that this profile level unlocks.
  int32_t ExplorationLabLevel = 0;
  std::vector<ProfileBonus> Bonus;
};

// The player's experience and level over the authored level table. The record is plain: the windows and the save
// cycle follow its events.
class Profile {
 public:
  static constexpr int32_t START_LEVEL = 1;
  // What each building level-up the player has seen through adds.
  static constexpr int32_t LEVEL_UP_EXPERIENCE = 50;

  int32_t Experience() const { return _experience; }
  // Stores the experience; reaching the next level's threshold raises the level by exactly one.
  void SetExperience(int32_t value);
  int32_t Level() const { return _level; }
  void SetLevel(int32_t value) { _level = value; }

  const std::map<int32_t, ProfileLevel>& Levels() const { return _levels; }
  void SetLevels(std::map<int32_t, ProfileLevel> levels) { _levels = std::move(levels); }

  // Cumulative experience at which the next level is reached; the largest int without a level table.
  int32_t NextLevelExp() const;
  // The level a total experience reaches: the key before the first table level whose threshold it falls short of.
  // An experience beyond the whole table is at the table's last level; without a table, level 1.
  int32_t GetLevelByExp(int32_t exp) const;
  // The table's entry for the current level or for `level`; an empty entry when the table has none.
  ProfileLevel GetProfileLevel() const { return GetProfileLevel(_level); }
  ProfileLevel GetProfileLevel(int32_t level) const;

  void Set(const Profile& stored) { Set(stored.Level(), stored.Experience()); }
  void Set(int32_t level, int32_t experience);

  // {"Experience":…,"Level":…}
  std::string ToJsonText() const;
  // A stored record: nullopt (logged) when the text is not an object with integer members. Missing members keep
  // the start values.
  static std::optional<Profile> FromJsonText(std::string_view text);

  Signal<int32_t> onExperienceChanged;
  Signal<int32_t> onLevelChanged;
  // Raised with the level when the player closes the window that shows a profile level-up.
  Signal<int32_t> onLevelUpped;

 private:
  int32_t _experience = 0;
  int32_t _level = START_LEVEL;
  std::map<int32_t, ProfileLevel> _levels;
};

}  // namespace quorvale::progression
