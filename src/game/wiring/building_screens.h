#pragma once

#include "game/wiring/placeholders.h"
#include "progression/build_description_window.h"

namespace quorvale::game {

// The buildings' own screens: the description window a tap on a building opens, and the placement tool. They
// outlive the building controller and road editing, which hold them.
struct BuildingScreens {
  BuildingScreens(progression::BuildDescriptionWindow::Platform platform,
                  progression::BuildDescriptionWindow::Collaborators collaborators)
      : descriptionWindow(platform, std::move(collaborators)) {}

  progression::BuildDescriptionWindow descriptionWindow;
  PlacementToolPlaceholder placementTool;
};

}  // namespace quorvale::game
