#pragma once

#include <string_view>

namespace quorvale::services {

// The game's sound effects. Each is one clip, named as its file under "sounds/".
enum class SoundId {
  Click,
  OpenWindow,
  Cancel,
  Purchase,
  Notification,
  RoadCreation,
  RoadCreate,
  RoadDelete,
  RouteCreate,
  BuildUpgrade,
  OpenTerritory,
  HarvestAdded,
  HarvestUpgrade,
  BuildResourceClick,
};

// The clip's file name without its folder and extension.
std::string_view SoundClip(SoundId sound);

// One-shot effects (the shell's SoundManager). Silent while the player has switched sound off.
class Sounds {
 public:
  virtual ~Sounds() = default;
  virtual void Play(SoundId sound) = 0;
};

}  // namespace quorvale::services
