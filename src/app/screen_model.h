#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/map_view.h"
#include "app/road_mode_layout.h"
#include "app/scene_actions.h"
#include "app/scene_view.h"
#include "app/screen_layout.h"
#include "app/ui_targets.h"

namespace quorvale::economy {
class Build;
class BuildResourcesItem;
class BuildResourcesPanel;
}  // namespace quorvale::economy
namespace quorvale::routes {
class BorderResourceView;
class HarvestScrollItem;
}  // namespace quorvale::routes

namespace quorvale::app {

// The target keys scripts aim at.
std::string ItemKey(std::string_view build, std::string_view resource, bool input);
std::string LevelUpKey(std::string_view build);
std::string RowKey(std::size_t index);
inline constexpr std::string_view ROAD_BUTTON_KEY = "menu:road";
inline constexpr std::string_view ROAD_UNDO_KEY = "road:undo";
inline constexpr std::string_view ROUTES_BUTTON_KEY = "menu:routes";
inline constexpr std::string_view ALL_ROUTES_BUTTON_KEY = "menu:allroutes";
inline constexpr std::string_view SETTINGS_BUTTON_KEY = "menu:settings";
inline constexpr std::string_view ELECTRICITY_KEY = "menu:electricity";
// The people counter opens the colonists window; its buttons are "colonists:buy:" and the kind's name.
inline constexpr std::string_view PEOPLE_KEY = "hud:people";
inline constexpr std::string_view COLONISTS_BUY_KEY_PREFIX = "colonists:buy:";
inline constexpr std::string_view COLONISTS_CLOSE_KEY = "colonists:close";
inline constexpr std::string_view AWAY_CLOSE_KEY = "away:close";
// The shop, its offer buttons and its dialogs; a purchase button's key ends with its product id, a component
// button's with the component's name.
inline constexpr std::string_view MENU_SHOP_KEY = "menu:shop";
inline constexpr std::string_view SHOP_BUY_KEY_PREFIX = "shop:buy:";
inline constexpr std::string_view SHOP_COMPONENT_KEY_PREFIX = "shop:component:";
inline constexpr std::string_view SHOP_AD_KEY = "shop:ad";
inline constexpr std::string_view SHOP_MORE_KEY = "shop:more";
inline constexpr std::string_view SHOP_CLOSE_KEY = "shop:close";
inline constexpr std::string_view OFFER_OPEN_KEY = "offer:open";
inline constexpr std::string_view OFFER_TRIGGERED_KEY = "offer:triggered";
inline constexpr std::string_view OFFER_BUY_KEY = "offer:buy";
inline constexpr std::string_view BONUS_BANKS_OPEN_KEY = "bonusbanks:shop";
inline constexpr std::string_view DAILY_REWARD_CLOSE_KEY = "dailyreward:close";
inline constexpr std::string_view BUILD_OPEN_KEY_PREFIX = "build:open:";
inline constexpr std::string_view DESCRIPTION_CLOSE_KEY = "description:close";
inline constexpr std::string_view DESCRIPTION_SLOT_KEY_PREFIX = "description:slot:";
inline constexpr std::string_view DESCRIPTION_EMPTY_KEY_PREFIX = "description:empty:";
inline constexpr std::string_view DESCRIPTION_SHOP_KEY = "description:shop";
inline constexpr std::string_view DESCRIPTION_TRANSPORT_KEY = "description:transport";
inline constexpr std::string_view PLACEMENT_BUILD_KEY_PREFIX = "placement:build:";
inline constexpr std::string_view PLACEMENT_CREATE_KEY = "placement:create";
inline constexpr std::string_view PLACEMENT_CANCEL_KEY = "placement:cancel";
inline constexpr std::string_view PLACEMENT_CLOSE_KEY = "placement:close";
inline constexpr std::string_view DIALOG_NEXT_KEY = "dialog:next";
inline constexpr std::string_view DIALOG_SKIP_KEY = "dialog:skip";
inline constexpr std::string_view TUTORIAL_HINT_KEY = "tutorial:hint";
inline constexpr std::string_view SETTINGS_SKIP_TUTORIALS_KEY = "settings:skiptutorials";
inline constexpr std::string_view SETTINGS_REPLAY_TUTORIALS_KEY = "settings:replaytutorials";

// One building panel as it is drawn this frame.
struct PanelFrame {
  const economy::BuildResourcesPanel* panel = nullptr;
  const economy::Build* build = nullptr;
  PanelGeometry geometry;
  // The panel's size at this zoom (PanelZoomScale), which its drawing follows.
  float zoom = 1.0F;
  // Item boxes beside their items, in the geometry's order.
  std::vector<std::pair<const economy::BuildResourcesItem*, UiRect>> items;
};

struct VehicleChoiceFrame {
  bool shown = false;
  UiRect band;
  std::vector<std::pair<const routes::HarvestScrollItem*, UiRect>> rows;
};

// Road mode as it is drawn this frame. The markers are the game's own to move; they are drawn, not tapped.
struct RoadMarkerFrame {
  bool shown = false;
  PixelPoint at;
  // Its idle bob runs: both markers are placed and this one is not held.
  bool bobbing = false;
};
struct RoadButtonFrame {
  bool shown = false;
  bool clickable = false;
  UiRect rect;
};
struct RoadModeFrame {
  bool grayscale = false;
  RoadMarkerFrame start;
  RoadMarkerFrame target;
  bool priceShown = false;
  PricePanelGeometry price;
  RoadButtonFrame ok;
  RoadButtonFrame remove;
  RoadButtonFrame cancel;
};

// The star the level-up window puts on a building, in window points.
struct LevelUpEffectFrame {
  bool shown = false;
  PixelPoint at;
  // The building picture's width.
  float size = 0.0F;
  float phase = 0.0F;
};

// A closed territory's overlay as it is drawn this frame: its outline shaded, and a label box at its centre with what
// lies inside and the lab level that opens it.
struct TerritoryFrame {
  int number = 0;
  std::vector<PixelPoint> outline;
  PixelPoint label;
  // The label's scale while it shrinks away, and the overlay's opacity while it fades in the opening.
  float labelScale = 1.0F;
  float opacity = 1.0F;
  // The pointer is over it: a tap shows the lab that opens it.
  bool hovered = false;
  std::string levelText;
  // Resource pictures, then the titles of buildings that make none.
  std::vector<std::string> icons;
  std::vector<std::string> titles;
};

// A border pointer's size in window points at interface scale 1.
inline constexpr float BORDER_POINTER_SIZE = 46.0F;

// A pointer at the window's edge towards a marked item off screen.
struct BorderPointerFrame {
  const routes::BorderResourceView* view = nullptr;
  UiRect rect;
};

// The step tutorial's map points in window points: the map cell a hint points at ("cell:X:Y") and the road
// tutorial's moving hand.
struct TutorialFrame {
  std::optional<UiRect> cell;
  std::optional<UiRect> pointer;
};

// The game's own screens laid out for one frame, in window points, with their tap targets registered.
struct ScreenFrame {
  float scale = 1.0F;
  // Under the panels: the closed territories, in the lab's order.
  std::vector<TerritoryFrame> territories;
  std::vector<PanelFrame> panels;
  VehicleChoiceFrame vehicleChoice;
  MenuGeometry menu;
  bool roadButton = false;
  // The road-mode button shows its active state.
  bool roadButtonActive = false;
  // In road mode with a road change to take back: the undo button above the road-mode button.
  bool undoButton = false;
  UiRect undo;
  RoadModeFrame road;
  bool routesButton = false;
  bool allRoutesButton = false;
  bool settingsButton = false;
  LevelUpEffectFrame levelUpEffect;
  std::vector<BorderPointerFrame> borderPointers;
  TutorialFrame tutorial;
};

// A border pointer's tap target: "border:BUILD:RESOURCE".
std::string BorderPointerKey(std::string_view build, std::string_view resource);

// Where a building panel stands: centred over the building, its lower edge near the top of the drawn picture.
PixelPoint PanelAnchor(const MapView& view, const economy::Build& build);

// The panels' pixel unit for an interface scale.
float PanelUnit(float scale);

// How large the building panels are drawn at a zoom (window points per world unit) and interface scale: whole while
// the buildings stand far enough apart for them, then shrinking with the map so that neighbours' panels stay as far
// apart as their buildings, and 0 (hidden, taking no taps) once they would be too small to read, leaving the
// buildings themselves to be seen.
float PanelZoomScale(float pointsPerUnit, float scale);

struct ScreenInputs {
  const SceneView& scene;
  const MapView& view;
  // Drawing pixels per window point.
  float pixelScale = 1.0F;
  float scale = 1.0F;
};

// Where the step tutorial's map cell and pointer fall this frame (tutorial_painter.cpp).
TutorialFrame LayOutTutorial(const ScreenInputs& inputs);

// Lays out the visible building panels, road mode, the vehicle choice panel and the menu buttons, and registers each
// tap as its press on `actions`. Panels that lie wholly outside the window are left out; the vehicle choice panel is
// registered last, on top.
ScreenFrame BuildScreenFrame(const ScreenInputs& inputs, SceneActions& actions, UiTargets& targets);

}  // namespace quorvale::app
