#pragma once

#include "app/overview_map.h"
#include "app/paint_context.h"
#include "app/scene_actions.h"
#include "app/scene_view.h"
#include "app/screen_model.h"

namespace quorvale::app {

// One painter per screen, each drawing its screen from the scene's view for one frame and sending its presses through
// `actions`. ScreensPainter calls them in the order they stack, lowest first. The map's own layer (panels, road mode,
// vehicle choice, the menu's buttons) is drawn from the frame's layout, whose targets take the taps; the ImGui
// windows register their buttons as targets for scripts and take the presses themselves.

// The closed territories' overlays: the shaded outline and a label of what lies inside and the lab level it needs.
void PaintTerritories(PaintContext& paint, const ScreenFrame& frame);
// The building panels over their buildings.
void PaintBuildingPanels(PaintContext& paint, const ScreenFrame& frame);
// Road mode: the markers, the hint line, the price panel and the confirm, delete and cancel buttons.
void PaintRoadMode(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame);
// The vehicle choice panel along the bottom.
void PaintVehicleChoice(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame);
// The heads-up menu: its round buttons, then the counters' bar with the electricity help under it.
void PaintMenuButtons(PaintContext& paint, const ScreenFrame& frame);
// The pointers at the window's edge towards marked items off screen.
void PaintBorderPointers(PaintContext& paint, const ScreenFrame& frame);
void PaintResourceBar(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
void PaintToasts(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame);
// The quest cards down the left side, sliding with the menu, and the guiding circles on the panels' icons.
void PaintQuests(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The windows, each over a dimmed screen.
void PaintSettings(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The route list beside the vehicle choice, or the list of all routes alone.
void PaintRouteList(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
void PaintVehicleList(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
void PaintLevelUp(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The level badge in the heads-up display with its fold-out panel, and the profile level-up window.
void PaintProfileBadge(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
void PaintProfileLevel(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The colonists window opened from the people counter.
void PaintColonists(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The "while you were away" window after a catch-up of time away.
void PaintAway(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The shop button with the offer buttons under it, on the heads-up display.
void PaintShopButtons(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The shop window, the bonus-banks dialog and the daily-reward view.
void PaintShop(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The building description window a tap on a building's picture opens.
void PaintDescription(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The map author's placement tool down the left side, with the buttons of a placement under way.
void PaintPlacementTool(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The overview map's items over the map and the panels.
void PaintOverviewMap(const std::vector<OverviewItem>& items);
// The robot and boss dialogs, and the step tutorial's hint over the element to press, above everything else.
void PaintTutorials(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);
// The topmost open alert dialog.
void PaintAlerts(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame);

}  // namespace quorvale::app
