/*
 * Paints one frame of the interface by running a fixed sequence of painter functions over one
 * shared PaintContext, and closes the topmost open window on request. The context is what the
 * painters have in common: Overlays and Modal hand on the overlay boxes and the modal flag it
 * holds. What to show is read from the scene and the frame, while the player's presses go out
 * through SceneActions.
 */
#include "app/screens_painter.h"

#include "app/screen_painters.h"
#include "monetisation/shop_view.h"
#include "routes/route_scroll_item_group.h"
#include "shell/alert_dialog.h"

namespace quorvale::app {

ScreensPainter::ScreensPainter(ArtLibrary& art, const platform::Localization& localization)
    : _paint(std::make_unique<PaintContext>(art, localization)) {}

ScreensPainter::~ScreensPainter() = default;

const std::vector<UiRect>& ScreensPainter::Overlays() const {
  return _paint->Overlays();
}

bool ScreensPainter::Modal() const {
  return _paint->Modal();
}

void ScreensPainter::Paint(const SceneView& scene, const ScreenFrame& frame, SceneActions& actions,
                           UiTargets& targets) {
  // This comes before the painters because some of them, PaintMenuButtons for one, receive neither
  // the targets nor the scene and can reach both the targets and the time only through the
  // context.
  _paint->BeginFrame(targets, scene.Time());
  PaintTerritories(*_paint, frame);
  PaintBuildingPanels(*_paint, frame);
  PaintRoadMode(*_paint, scene, frame);
  PaintVehicleChoice(*_paint, scene, frame);
  PaintMenuButtons(*_paint, frame);
  PaintBorderPointers(*_paint, frame);
  PaintResourceBar(*_paint, scene, actions, frame);
  PaintProfileBadge(*_paint, scene, actions, frame);
  PaintQuests(*_paint, scene, actions, frame);
  PaintToasts(*_paint, scene, frame);
  // From here down to PaintAlerts the windows follow the reverse of the checks in CloseTopmost. A
  // window moved here has to move there too, or Escape closes one that lies beneath another.
  PaintSettings(*_paint, scene, actions, frame);
  PaintRouteList(*_paint, scene, actions, frame);
  PaintVehicleList(*_paint, scene, actions, frame);
  PaintLevelUp(*_paint, scene, actions, frame);
  PaintProfileLevel(*_paint, scene, actions, frame);
  PaintColonists(*_paint, scene, actions, frame);
  PaintAway(*_paint, scene, actions, frame);
  PaintShopButtons(*_paint, scene, actions, frame);
  PaintShop(*_paint, scene, actions, frame);
  PaintPlacementTool(*_paint, scene, actions, frame);
  PaintDescription(*_paint, scene, actions, frame);
  PaintAlerts(*_paint, scene, actions, frame);
  PaintTutorials(*_paint, scene, actions, frame);
  _paint->EndFrame();
}

bool ScreensPainter::CloseTopmost(const SceneView& scene, SceneActions& actions) {
  // The same order as the drawing, topmost first.
  const std::vector<const shell::AlertDialog*> open = scene.OpenDialogs();
  if (!open.empty()) {
    // The last dialog in the list counts as the topmost and is answered with Cancel. An alert over
    // the settings therefore takes the press, and the settings stay as they are.
    actions.PressAlert(open.back()->Id(), AlertPress::Cancel);
    return true;
  }
  if (scene.DescriptionShown() != nullptr) {
    actions.CloseDescription();
    return true;
  }
  if (scene.Shop().IsActive()) {
    actions.PressShop(ShopPress::Close, {});
    return true;
  }
  if (scene.AwayShown() != nullptr) {
    actions.CloseAway();
    return true;
  }
  if (scene.ColonistsShown() != nullptr) {
    actions.CloseColonists();
    return true;
  }
  if (scene.ProfileLevelShown() != nullptr) {
    actions.CloseProfileLevel();
    return true;
  }
  if (scene.LevelUpOpen()) {
    actions.CloseLevelUp();
    return true;
  }
  if (scene.VehicleListOpen()) {
    actions.CloseVehicleList();
    return true;
  }
  // A visible list that does not show all routes only is passed over, and the check goes on to the
  // settings.
  if (const routes::RouteScrollItemGroup* list = scene.RouteList();
      list != nullptr && list->Visible() && list->AllRoutesOnly()) {
    actions.CloseAllRoutes();
    return true;
  }
  if (scene.OpenSettings() != nullptr) {
    actions.CloseSettings();
    return true;
  }
  return false;
}

}  // namespace quorvale::app
