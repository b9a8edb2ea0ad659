#pragma once

#include <memory>

#include "game/wiring/placeholders.h"
#include "roads/road_commands.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"

namespace quorvale::game {

// Road mode as the main scene holds it: the road commands, the price panel that shows their answers, the editing,
// and what stands for the territories until they exist.
struct RoadModeParts {
  TerritoryPlaceholder territories;
  std::unique_ptr<roads::RoadCommands> commands;
  std::unique_ptr<roads::RoadPrice> price;
  std::unique_ptr<roads::RoadEditing> editing;
};

}  // namespace quorvale::game
