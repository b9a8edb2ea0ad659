#pragma once

#include <memory>

#include "roads/road_editing.h"
#include "roads/road_editing_collaborators.h"
#include "roads/road_price.h"

namespace quorvale::game {

// Road mode as the main scene holds it: the price panel, the editing, and the stand-ins for the screens they report
// to until those screens exist (toasts, sounds, dialogs, the heads-up display, tutorials, territories).
struct RoadModeParts {
  roads::RecordingToasts toasts;
  roads::RecordingRoadSounds sounds;
  roads::RecordingRoadDialogs dialogs;
  roads::RecordingRoadHud hud;
  roads::RecordingRoadTutorial tutorial;
  roads::RecordingTerritoryGate territories;
  std::unique_ptr<roads::RoadPrice> price;
  std::unique_ptr<roads::RoadEditing> editing;
};

}  // namespace quorvale::game
