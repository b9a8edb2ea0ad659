/*
 * Gives the description window and placement tool the finished controllers, and adds a per-frame
 * updater that passes the pointer's map position to the tool while it is placing.
 */
#include "game/wiring/building_screens.h"

#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "roads/input_controller.h"

namespace quorvale::game {

void BuildingScreens::Wire(economy::BuildController& buildController, routes::RouteController& routeController,
                           roads::InputController& input, platform::FrameLoop& frameLoop) {
  descriptionWindow.Wire(buildController, routeController);
  placementTool.Wire(buildController);
  placementUpdater = frameLoop.AddUpdater([this, &input](float) {
    if (!placementTool.BuildMode()) {
      return;
    }
    const auto world = input.camera().ScreenToWorld(input.input().PointerPosition());
    // A click while the interface has focus still moves the position along but does not count as a
    // tap.
    placementTool.Update({world[0], world[1], 0.0F}, input.Click() && !input.input().InterfaceHasFocus());
  });
}

}  // namespace quorvale::game
