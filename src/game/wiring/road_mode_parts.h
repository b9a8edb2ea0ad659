#pragma once

#include <memory>

#include "roads/road_editing.h"
#include "roads/road_editing_collaborators.h"
#include "roads/road_price.h"

namespace quorvale::game {

// Road mode as the main scene holds it: the price panel, the editing, and the stand-ins for what it asks of the step
// tutorial and the territories until those exist.
struct RoadModeParts {
  roads::RecordingRoadTutorial tutorial;
  roads::RecordingTerritoryGate territories;
  std::unique_ptr<roads::RoadPrice> price;
  std::unique_ptr<roads::RoadEditing> editing;
};

}  // namespace quorvale::game
