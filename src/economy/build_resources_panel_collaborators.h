#pragma once

#include <cstdint>

#include "base/signal.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::services {
class Analytics;
class TutorialTriggers;
}  // namespace quorvale::services

namespace quorvale::economy {

class GlobalResource;

// The player's profile as the building panels and commands read it; progression owns it and implements this.
class PanelProfile {
 public:
  virtual ~PanelProfile() = default;
  virtual int32_t Level() const = 0;
  // The first profile level whose exploration-lab level is `labLevel`; 0 when no level has it.
  virtual int32_t ExplorationLabUnlockLevel(int32_t labLevel) const = 0;

  // The profile level changed.
  Signal<> LevelChanged;
  // The player closed the window that showed a profile level-up.
  Signal<> LevelUpped;
};

// Everything a panel or a building view reads or reports to; the view factory hands the same set to each. What a
// panel changes goes through the commands its handlers carry, never through these.
struct BuildPanelServices {
  const platform::Localization& localization;
  platform::FrameLoop& frameLoop;
  platform::Tweens& tweens;
  GlobalResource& electricity;
  GlobalResource& banks;
  PanelProfile& profile;
  // A running step tutorial hides the panels' buy offers.
  const services::TutorialTriggers& tutorials;
  services::Analytics& analytics;
};

}  // namespace quorvale::economy
