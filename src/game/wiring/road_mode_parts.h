#pragma once

#include <memory>

#include "progression/territory_manager.h"
#include "roads/road_commands.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"

namespace quorvale::game {

// Road mode as the main scene holds it: the road commands, the price panel that shows their answers, the editing,
// and the closed-territory overlays, which road editing and the building selection ask before they take the pointer.
struct RoadModeParts {
  std::unique_ptr<progression::TerritoryManager> territories;
  std::unique_ptr<roads::RoadCommands> commands;
  std::unique_ptr<roads::RoadPrice> price;
  std::unique_ptr<roads::RoadEditing> editing;
};

}  // namespace quorvale::game
