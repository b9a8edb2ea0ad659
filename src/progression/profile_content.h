#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "progression/profile.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::progression {

// The profile's authored content: the level table and the pictures its level-up window shows for what a level
// unlocks.
struct ProfileContent {
  static constexpr std::string_view LEVELS_FILE = "Save/ProfileLevels";
  static constexpr std::string_view PICTURES_FILE = "content/profile_pictures";

  std::map<int32_t, ProfileLevel> levels;
  // Profile level → the picture of what it unlocks (a vehicle tier, a road level).
  std::map<int32_t, std::string> bonusLevelSprites;
  // Shown for a level that opens the next exploration-lab level.
  std::string explorationLabSprite;
};

// Whether a bonus may name the resource: a catalogue kind or a global resource.
using KnownResource = std::function<bool(std::string_view name)>;

// The level table's text: an object keyed by level number, each {"Exp", "ExplorationLabLevel", "Bonus"}. Nullopt
// (with the file, the level and the member at fault in `error`) when anything is malformed.
std::optional<std::map<int32_t, ProfileLevel>> ParseProfileLevels(std::string_view text, const KnownResource& known,
                                                                  std::string* error);
// Both files. A missing or malformed one is a content error: the game does not start without them.
std::optional<ProfileContent> LoadProfileContent(const platform::DataFiles& files, const KnownResource& known,
                                                 std::string* error);

}  // namespace quorvale::progression
