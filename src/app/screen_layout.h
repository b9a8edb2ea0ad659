#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/ui_targets.h"

namespace quorvale::app {

// Interface sizes are authored for a 1280 by 720 window and grow with it; the player's own setting multiplies that.
inline constexpr float REFERENCE_WIDTH = 1280.0F;
inline constexpr float REFERENCE_HEIGHT = 720.0F;
inline constexpr float MIN_UI_SCALE_SETTING = 0.75F;
inline constexpr float MAX_UI_SCALE_SETTING = 1.75F;

// The interface's scale for a window of that size (in window points) and the player's setting, which is clamped to
// its range (an unreadable stored value gives 1).
float InterfaceScale(float windowWidth, float windowHeight, float setting);
float ClampUiSetting(float setting);

// What a building panel has to show this frame, counted from its view-model.
struct PanelShape {
  // The central storage's components, a row of their own above the other inputs.
  std::size_t storageItems = 0;
  std::size_t inputItems = 0;
  std::size_t outputItems = 0;
  bool inputFrame = false;
  bool levelUpButton = false;
  bool buyOffer = false;
  bool title = false;
};

// Where a panel's parts go, in window points. Items are listed storage row first, then inputs, then outputs, each
// left to right; outputs wrap after OUTPUTS_PER_ROW.
struct PanelGeometry {
  UiRect box;
  std::optional<UiRect> inputFrame;
  std::vector<UiRect> storageItems;
  std::vector<UiRect> inputItems;
  std::vector<UiRect> outputItems;
  std::optional<UiRect> levelUpButton;
  std::optional<UiRect> buyOffer;
  std::optional<UiRect> title;
};

inline constexpr std::size_t OUTPUTS_PER_ROW = 5;
// One item's cell, in panel units; `unit` window points each.
inline constexpr float ITEM_CELL_WIDTH = 15.0F;
inline constexpr float ITEM_CELL_HEIGHT = 20.0F;
inline constexpr float PANEL_PADDING = 2.5F;

// The panel stands centred over `anchorX` with its lower edge at `anchorBottom`. An empty shape has no box.
PanelGeometry LayoutPanel(const PanelShape& shape, float anchorX, float anchorBottom, float unit);

// The vehicle choice panel: a band along the bottom of the window that slides down out of view as `slide` goes from
// its open value (0) to its closed one (`closedSlide`, negative).
UiRect VehicleChoiceBand(float windowWidth, float windowHeight, float scale, float slide, float closedSlide);
// Rows left to right inside the band; those that do not fit are left out.
std::vector<UiRect> VehicleChoiceRows(const UiRect& band, std::size_t count, float scale);
// The delete cross in a row's upper right corner.
UiRect RowDeleteButton(const UiRect& row, float scale);

// The heads-up buttons at rest and their slide offsets (the menu's anchors, in reference points): the road button
// in the lower left slides left, the routes and settings buttons on the right slide right, the counters' bar at the
// top slides up.
struct MenuGeometry {
  UiRect road;
  UiRect routes;
  UiRect settings;
  // Above the routes button: the list of all routes.
  UiRect allRoutes;
  // The top bar's lower edge: the counters sit above it.
  float barOffsetY = 0.0F;
};
struct MenuAnchors {
  float road = 0.0F;
  float routes = 0.0F;
  float settings = 0.0F;
  float bar = 0.0F;
  float allRoutes = 0.0F;
};
MenuGeometry LayoutMenu(float windowWidth, float windowHeight, float scale, const MenuAnchors& anchors);

// A toast is opaque until its last half second, then fades out; gone once expired.
inline constexpr double TOAST_FADE_SECONDS = 0.5;
float ToastAlpha(double now, double expiresAt);

}  // namespace quorvale::app
