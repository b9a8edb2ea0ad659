#pragma once

#include "base/signal.h"
#include "economy/build_scroll_view.h"
#include "progression/build_description_window.h"

namespace quorvale::platform {
class FrameLoop;
}
namespace quorvale::roads {
class InputController;
}

namespace quorvale::game {

// The description window as the building controller opens it: while the placement tool places a building, a tap on
// the map is the tool's, not a request for a description.
class DescriptionUnlessPlacing final : public economy::BuildDescriptionWindows {
 public:
  DescriptionUnlessPlacing(progression::BuildDescriptionWindow& window, const economy::BuildScrollView& tool)
      : _window(window), _tool(tool) {}
  void Open(economy::Build& build) override {
    if (!_tool.BuildMode()) {
      _window.Open(build);
    }
  }

 private:
  progression::BuildDescriptionWindow& _window;
  const economy::BuildScrollView& _tool;
};

// The buildings' own screens: the description window a tap on a building opens, and the placement tool. They
// outlive the building controller and road editing, which hold them.
struct BuildingScreens {
  BuildingScreens(progression::BuildDescriptionWindow::Platform platform,
                  progression::BuildDescriptionWindow::Collaborators collaborators,
                  economy::BuildScrollView::Collaborators placement)
      : descriptionWindow(platform, std::move(collaborators)), placementTool(std::move(placement)) {}

  // Once the building and route controllers exist: the placement tool is then fed the pointer and the map's taps
  // every frame while it places a building.
  void Wire(economy::BuildController& buildController, routes::RouteController& routeController,
            roads::InputController& input, platform::FrameLoop& frameLoop);

  progression::BuildDescriptionWindow descriptionWindow;
  economy::BuildScrollView placementTool;
  DescriptionUnlessPlacing descriptions{descriptionWindow, placementTool};
  Connection placementUpdater;
};

}  // namespace quorvale::game
