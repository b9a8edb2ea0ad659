/*
 * Turns the scene's state into one frame of rectangles in window points and registers tap targets
 * on the same rectangles, so drawing and tapping agree. BuildScreenFrame drives the steps; the
 * helpers read the shared ScreenInputs and add to the ScreenFrame, the UiTargets or both. World
 * positions go through WorldToPixel, which gives drawing pixels, and are then divided by
 * pixelScale; sizes and offsets in the frame are in points from the top left. The frame keeps
 * plain pointers to panels, items and rows, so it must not outlive them. The tap callbacks hold
 * `actions` by reference, so it has to live as long as the targets do.
 */
#include "app/screen_model.h"

#include <algorithm>
#include <functional>

#include "app/map_draw_list.h"
#include "economy/build.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/map_build_views.h"
#include "economy/resource.h"
#include "progression/level_up_window.h"
#include "progression/territory_manager.h"
#include "roads/road_commands.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"
#include "routes/border_resources_controller.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_scroll_view.h"
#include "routes/route_controller.h"
#include "shell/hide_menu_ui.h"

namespace quorvale::app {

namespace {

// The panel stands this far above the building's position: over the upper part of its picture, so that it stays
// clear of the row of buildings above.
constexpr float PANEL_WORLD_RISE = BUILD_PICTURE_SIZE - 0.8F;

// The comparisons are strict: a box that merely touches an edge does not overlap. In a window 1280
// wide, a box starting at x = 1280 is out, and so is one 100 wide starting at x = -100.
bool Overlaps(const UiRect& box, float width, float height) {
  return box.x < width && box.x + box.width > 0.0F && box.y < height && box.y + box.height > 0.0F;
}

// Sorts the panel's visible items into three rows, lets LayoutPanel place them by count, then
// registers a target for each placed part. The early returns all come before the first target is
// added, so a panel that is left out of the frame takes no taps either.
void AddPanel(const economy::BuildResourcesPanel& panel, const ScreenInputs& inputs, SceneActions& actions,
              UiTargets& targets, ScreenFrame& frame) {
  const economy::Build* build = panel.GetBuild();
  if (build == nullptr || !panel.Visible()) {
    return;
  }
  // LayoutPanel learns just the length of each row, so the order here is what ties an item to its
  // rectangle: item i of a row gets rectangle i of that row.
  std::vector<const economy::BuildResourcesItem*> storage;
  std::vector<const economy::BuildResourcesItem*> in;
  std::vector<const economy::BuildResourcesItem*> out;
  // The input frame holds both the storage row and the input row; while it is hidden, items of
  // either kind are dropped.
  const bool inputsShown = panel.InputFrame().visible;
  for (const auto& item : panel.InItems()) {
    if (!inputsShown || !item->Visible()) {
      continue;
    }
    // An item belongs to one container. If that container is hidden the item is left out; it does
    // not move to the other row.
    const bool inStorage = panel.ContainerOf(*item) == economy::BuildResourcesPanel::InContainer::Storage;
    if (inStorage && panel.StorageContainerVisible()) {
      storage.push_back(item.get());
    } else if (!inStorage && panel.InputContainerVisible()) {
      in.push_back(item.get());
    }
  }
  if (panel.Outputs().visible) {
    for (const auto& item : panel.OutItems()) {
      if (item->Visible()) {
        out.push_back(item.get());
      }
    }
  }
  PanelShape shape;
  shape.storageItems = storage.size();
  shape.inputItems = in.size();
  shape.outputItems = out.size();
  // A visible input frame with nothing in it is not laid out, since it would take up room around
  // no items.
  shape.inputFrame = inputsShown && (!storage.empty() || !in.empty());
  shape.levelUpButton = panel.Button().visible;
  shape.buyOffer = panel.Offer().visible;
  shape.title = panel.TitleVisible();

  // PixelsPerUnit counts drawing pixels, while PanelZoomScale wants window points. With 60 pixels
  // a unit and a pixelScale of 2, the map shows 30 points a unit, which at interface scale 1 gives
  // a zoom of 0.75.
  const float zoom = PanelZoomScale(inputs.view.PixelsPerUnit() / inputs.pixelScale, inputs.scale);
  if (zoom <= 0.0F) {
    return;
  }
  const PixelPoint anchor = PanelAnchor(inputs.view, *build);
  // The three factors multiply into the points per panel unit that size the whole panel. With
  // interface scale 1, panel scale 1 and zoom 0.5 the unit is 1.2, so an item cell of 15 by 20
  // units becomes 18 by 24 points.
  const float unit = PanelUnit(inputs.scale) * panel.Scale() * zoom;
  PanelFrame entry;
  entry.panel = &panel;
  entry.build = build;
  entry.zoom = zoom;
  entry.geometry = LayoutPanel(shape, anchor.x / inputs.pixelScale, anchor.y / inputs.pixelScale, unit);
  const float width = inputs.view.ViewportWidth() / inputs.pixelScale;
  const float height = inputs.view.ViewportHeight() / inputs.pixelScale;
  // A shape with nothing to show comes back with a box of zero width and is dropped here, along
  // with panels wholly outside the window.
  if (entry.geometry.box.width <= 0.0F || !Overlaps(entry.geometry.box, width, height)) {
    return;
  }
  const std::string& name = build->Name();
  auto addItems = [&](const std::vector<const economy::BuildResourcesItem*>& items, const std::vector<UiRect>& rects,
                      bool input) {
    // Stops at the shorter list, so neither index can run past its end if the layout gives fewer
    // rectangles than items.
    for (std::size_t i = 0; i < items.size() && i < rects.size(); ++i) {
      const economy::BuildResourcesItem* item = items[i];
      entry.items.emplace_back(item, rects[i]);
      // An item may have no resource; its key then carries an empty name, as in "item:NAME::in",
      // and the tap passes on the same empty name.
      const std::string resource = item->GetResource() != nullptr ? item->GetResource()->Name() : std::string();
      // The callback copies both names, because `resource` is local to this loop and the tap comes
      // later.
      targets.Add(ItemKey(name, resource, input), rects[i],
                  [&actions, name, resource, input] { actions.TapItem(name, resource, input); });
    }
  };
  addItems(storage, entry.geometry.storageItems, true);
  addItems(in, entry.geometry.inputItems, true);
  addItems(out, entry.geometry.outputItems, false);
  if (entry.geometry.levelUpButton) {
    targets.Add(LevelUpKey(name), *entry.geometry.levelUpButton, [&actions, name] { actions.TapLevelUp(name); });
  }
  if (entry.geometry.buyOffer) {
    targets.Add("offer:" + name, *entry.geometry.buyOffer, [&actions, name] { actions.TapBuyOffer(name); });
  }
  // The entry is moved from here, so this has to stay the last use of it.
  frame.panels.push_back(std::move(entry));
}

// Each building's picture as a place a script can tap: the tap itself goes to the map, whose hit test opens the
// building's description. Only the picture's lower half is named, the part its own panel never covers.
void AddBuildingPictures(const ScreenInputs& inputs, UiTargets& targets) {
  const SceneView& scene = inputs.scene;
  const float ppu = inputs.view.PixelsPerUnit();
  for (const economy::MapBuildView* view : scene.BuildViews().Views()) {
    const economy::Build* build = view->GetBuild();
    // Skips previews, views without a picture or building, and buildings in closed territories, so
    // scripts find no key for them.
    if (build == nullptr || !view->Visible() || view->Preview() || view->Picture().empty() ||
        !scene.Territories().IsOpenAt(build->PositionWorld())) {
      continue;
    }
    const hexmap::WorldPos position = build->PositionWorld();
    // The picture's lower edge is half a unit below the building's position, so adding half the
    // picture's size gives its centre. The rectangle starts at that centre and runs down: with a
    // centre at pixel (400, 300), a side of 100 and a pixelScale of 2, it is at (175, 150) and
    // measures 50 by 25 points.
    const PixelPoint middle = inputs.view.WorldToPixel(position.x, position.y - 0.5F + BUILD_PICTURE_SIZE * 0.5F);
    const float side = BUILD_PICTURE_SIZE * ppu;
    const UiRect rect{(middle.x - side * 0.5F) / inputs.pixelScale, middle.y / inputs.pixelScale,
                      side / inputs.pixelScale, side * 0.5F / inputs.pixelScale};
    targets.AddPassive(std::string(BUILD_OPEN_KEY_PREFIX) + build->Name(), rect);
  }
}

// The position is filled in for a hidden marker too, so `shown` decides whether it may be drawn.
RoadMarkerFrame MarkerFrame(const roads::RoadEditing::Marker& marker, const ScreenInputs& inputs) {
  RoadMarkerFrame frame;
  frame.shown = marker.visible;
  const PixelPoint at = inputs.view.WorldToPixel(marker.position.x, marker.position.y);
  frame.at = {at.x / inputs.pixelScale, at.y / inputs.pixelScale};
  frame.bobbing = marker.isDragging;
  return frame;
}

// Leaves the road frame at its defaults unless both the editing and the price objects exist. The
// gray map and the markers are set before the price root is checked, so they can show while the
// price panel and the buttons do not.
void AddRoadMode(const ScreenInputs& inputs, SceneActions& actions, UiTargets& targets, ScreenFrame& frame) {
  if (inputs.scene.RoadEditing() == nullptr || inputs.scene.RoadPrice() == nullptr) {
    return;
  }
  const roads::RoadEditing& editing = *inputs.scene.RoadEditing();
  const roads::RoadPrice& price = *inputs.scene.RoadPrice();
  const float width = inputs.view.ViewportWidth() / inputs.pixelScale;
  const float height = inputs.view.ViewportHeight() / inputs.pixelScale;
  RoadModeFrame& road = frame.road;
  road.grayscale = editing.GrayscaleVisible();
  road.start = MarkerFrame(editing.StartMarker(), inputs);
  road.target = MarkerFrame(editing.TargetMarker(), inputs);
  if (!price.RootActive()) {
    return;
  }
  // An active price with no items counts as not shown, and its geometry stays at the default.
  road.priceShown = price.PriceActive() && !price.PriceItems().empty();
  if (road.priceShown) {
    const hexmap::WorldPos anchor = price.PricePosition();
    const PixelPoint at = inputs.view.WorldToPixel(anchor.x, anchor.y);
    // The panel keeps clear of the hint line, which tells the player what to do next.
    UiRect room{0.0F, 0.0F, width, height};
    if (editing.HintVisible()) {
      const UiRect hint = RoadHintBox(0.0F, width, inputs.scale);
      // The room loses as much height as its top moves down, which keeps its lower edge at the
      // window's. In a window 720 high, a top at 70 leaves 650; the max keeps the height from
      // going negative when the hint fills a very low window.
      room.y = hint.y + hint.height + PRICE_PADDING * inputs.scale;
      room.height = std::max(0.0F, height - room.y);
    }
    road.price = LayoutPricePanel(price.PriceItems().size(), at.x / inputs.pixelScale, at.y / inputs.pixelScale, room,
                                  inputs.scale);
  }
  // One routine serves the three buttons: `tap` names the SceneActions method to call, and the
  // drawing state is written to `out` before it is decided whether a target is registered.
  auto button = [&](const roads::RoadPrice::Button& source, RoadButtonFrame& out, std::string_view key,
                    void (SceneActions::*tap)()) {
    out.shown = source.visible;
    out.clickable = source.clickable;
    out.rect = RoadButtonRect(source.position, height, inputs.scale);
    // Buttons on their way home after the panel was hidden are drawn but take no taps: road mode is already over.
    if (!out.shown || !price.shown) {
      return;
    }
    // A button that cannot be pressed still keeps the tap off the map under it.
    std::function<void()> action;
    if (out.clickable) {
      action = [&actions, tap] { (actions.*tap)(); };
    }
    targets.Add(std::string(key), out.rect, std::move(action));
  };
  button(price.OkButton(), road.ok, ROAD_OK_KEY, &SceneActions::TapRoadConfirm);
  button(price.DeleteButton(), road.remove, ROAD_DELETE_KEY, &SceneActions::TapRoadDelete);
  button(price.CancelButton(), road.cancel, ROAD_CANCEL_KEY, &SceneActions::TapRoadCancel);
}

}  // namespace

// The suffix keeps two targets apart when a building both takes and makes the same resource:
// "item:Mill:Grain:in" and "item:Mill:Grain:out".
std::string ItemKey(std::string_view build, std::string_view resource, bool input) {
  return "item:" + std::string(build) + ":" + std::string(resource) + (input ? ":in" : ":out");
}

std::string LevelUpKey(std::string_view build) {
  return "level:" + std::string(build);
}

std::string RowKey(std::size_t index) {
  return "row:" + std::to_string(index);
}

// The result is in drawing pixels, not window points; AddPanel divides it by pixelScale before the
// layout.
PixelPoint PanelAnchor(const MapView& view, const economy::Build& build) {
  const hexmap::WorldPos position = build.PositionWorld();
  return view.WorldToPixel(position.x, position.y + PANEL_WORLD_RISE);
}

std::string BorderPointerKey(std::string_view build, std::string_view resource) {
  return "border:" + std::string(build) + ":" + std::string(resource);
}

namespace {

// Copies the active overlays into the frame in the scene's order, with outline and label centre
// converted to window points. It registers no tap targets.
void AddTerritories(const ScreenInputs& inputs, ScreenFrame& frame) {
  const float pixelScale = inputs.pixelScale;
  const auto toPoints = [&inputs, pixelScale](hexmap::WorldPos world) {
    const PixelPoint at = inputs.view.WorldToPixel(world.x, world.y);
    return PixelPoint{at.x / pixelScale, at.y / pixelScale};
  };
  for (const auto& overlay : inputs.scene.Territories().Territories()) {
    if (!overlay->Active()) {
      continue;
    }
    TerritoryFrame entry;
    entry.number = overlay->Level();
    for (const hexmap::WorldPos& point : overlay->Area().outline) {
      entry.outline.push_back(toPoints(point));
    }
    entry.label = toPoints(overlay->GetCenter());
    entry.labelScale = overlay->LabelScale();
    entry.opacity = overlay->Opacity();
    entry.hovered = overlay->Hovered();
    entry.levelText = overlay->LevelText();
    for (const progression::TerritoryContent& content : overlay->Contents()) {
      // A content with a sprite is shown by its picture alone; its title is used when there is no
      // sprite. Both lists keep the order of the contents.
      if (!content.sprite.empty()) {
        entry.icons.push_back(content.sprite);
      } else {
        entry.titles.push_back(content.title);
      }
    }
    frame.territories.push_back(std::move(entry));
  }
}

void AddBorderPointers(const ScreenInputs& inputs, SceneActions& actions, UiTargets& targets, ScreenFrame& frame) {
  const float width = inputs.view.ViewportWidth() / inputs.pixelScale;
  const float height = inputs.view.ViewportHeight() / inputs.pixelScale;
  const float size = BORDER_POINTER_SIZE * inputs.scale;
  // The whole pointer, its arrow included, stays inside the window.
  const float inset = size * 0.75F + 4.0F * inputs.scale;
  // std::clamp needs its lower bound not to exceed its upper one, so a window too small for the
  // insets gets no pointers. At scale 1 the size is 46 and the inset 38.5, so width and height
  // must both be over 77 points.
  if (width <= 2 * inset || height <= 2 * inset) {
    return;
  }
  for (const routes::BorderResourceView* pointer : inputs.scene.BorderPointers().Views()) {
    if (!pointer->Visible()) {
      continue;
    }
    // The controller's positions are drawing pixels measured up from the bottom.
    const float x = std::clamp(pointer->Position()[0] / inputs.pixelScale, inset, width - inset);
    // Flips the axis to measure from the top, then clamps. In a window 720 high at scale 1 and
    // pixelScale 2, a position of 100 gives 720 - 50 = 670, which stays; a position of 0 gives 720
    // and is pulled up to 681.5.
    const float y = std::clamp(height - pointer->Position()[1] / inputs.pixelScale, inset, height - inset);
    const UiRect rect{x - size * 0.5F, y - size * 0.5F, size, size};
    frame.borderPointers.push_back({pointer, rect});
    targets.Add(BorderPointerKey(pointer->BuildName(), pointer->ResourceName()), rect,
                [&actions, build = pointer->BuildName(), resource = pointer->ResourceName()] {
                  actions.TapBorderPointer(build, resource);
                });
  }
}

}  // namespace

// At scale 1 an item cell of 15 by 20 units is 36 by 48 points, before the panel's own scale and
// the zoom are applied.
float PanelUnit(float scale) {
  return 2.4F * scale;
}

float PanelZoomScale(float pointsPerUnit, float scale) {
  // A panel is about two buildings' width at its full size when the map shows this many points a unit.
  constexpr float FULL = 40.0F;
  // Below half of it the panel's text falls under a readable size.
  constexpr float SMALLEST = 0.5F;
  // The full-size threshold grows with the interface scale because the panels do: 60 points a unit
  // gives 1.5 at scale 1 but 0.75 at scale 2. The lower bound on the scale prevents a division by
  // zero.
  const float ratio = pointsPerUnit / (FULL * std::max(scale, 0.01F));
  // Written as a negation so that a ratio that is not a number also hides the panel, since
  // comparisons with it are false.
  if (!(ratio >= SMALLEST)) {
    return 0.0F;
  }
  return std::min(ratio, 1.0F);
}

// The order of the steps is also the order in which targets are registered: building pictures,
// panels, road mode, menu buttons, the vehicle choice, then border pointers. Moving a step can
// change which of two overlapping targets lies on top.
ScreenFrame BuildScreenFrame(const ScreenInputs& inputs, SceneActions& actions, UiTargets& targets) {
  ScreenFrame frame;
  frame.scale = inputs.scale;
  const SceneView& scene = inputs.scene;
  const float width = inputs.view.ViewportWidth() / inputs.pixelScale;
  const float height = inputs.view.ViewportHeight() / inputs.pixelScale;

  AddTerritories(inputs, frame);
  AddBuildingPictures(inputs, targets);
  // Sorting works on a local list, so the scene's own order is untouched. The sort is stable:
  // panels with equal draw order keep their relative places and do not swap from one frame to the
  // next.
  std::vector<const economy::BuildResourcesPanel*> panels = scene.Panels();
  // A panel that names the selected resource is drawn over its neighbours.
  std::stable_sort(panels.begin(), panels.end(),
                   [](const auto* a, const auto* b) { return a->DrawOrder() < b->DrawOrder(); });
  for (const economy::BuildResourcesPanel* panel : panels) {
    // What stands in a closed territory is told by its overlay; its panel waits for the opening.
    if (panel->GetBuild() != nullptr && !scene.Territories().IsOpenAt(panel->GetBuild()->PositionWorld())) {
      continue;
    }
    AddPanel(*panel, inputs, actions, targets, frame);
  }

  using shell::MenuElement;
  const shell::HideMenuUi* menu = scene.Menu();
  // Without a menu the anchors stay at 0 and the button flags false, yet LayoutMenu still runs and
  // fills in the rectangles.
  MenuAnchors anchors;
  if (menu != nullptr) {
    // The values must follow the order of MenuAnchors' fields: road, routes, settings, bar, all
    // routes. They are all floats, so a swapped pair would compile and slide the wrong element.
    anchors = {menu->Anchor(MenuElement::RoadButton), menu->Anchor(MenuElement::RoutesButton),
               menu->Anchor(MenuElement::SettingButton), menu->Anchor(MenuElement::GlobalResourcePanel),
               menu->Anchor(MenuElement::AllRoutesButton)};
    frame.roadButton = menu->Visible(MenuElement::RoadButton) && scene.RoadEditing() != nullptr;
    // The road button's flag already includes the check that RoadEditing exists, so the short
    // circuit guards this call.
    frame.roadButtonActive = frame.roadButton && scene.RoadEditing()->ControlButtonActive();
    frame.routesButton = menu->Visible(MenuElement::RoutesButton);
    frame.allRoutesButton = menu->Visible(MenuElement::AllRoutesButton);
    frame.settingsButton = menu->Visible(MenuElement::SettingButton) && scene.Settings() != nullptr;
  }
  frame.menu = LayoutMenu(width, height, inputs.scale, anchors);
  AddRoadMode(inputs, actions, targets, frame);
  if (frame.roadButton) {
    targets.Add(std::string(ROAD_BUTTON_KEY), frame.menu.road, [&actions] { actions.TapRoadButton(); });
  }
  // This does not depend on the menu showing the road button; the undo button takes its place from
  // the road button's rectangle, which is laid out either way.
  frame.undoButton = scene.RoadEditing() != nullptr && scene.RoadEditing()->ControlButtonActive() &&
                     scene.RoadCommands() != nullptr && scene.RoadCommands()->CanUndo();
  if (frame.undoButton) {
    const UiRect& road = frame.menu.road;
    // A step of 1.25 heights leaves a gap of a quarter height between the buttons. With the road
    // button at y = 640 and 48 high, undo starts at 580 and ends at 628, 12 points above it.
    frame.undo = {road.x, road.y - road.height * 1.25F, road.width, road.height};
    targets.Add(std::string(ROAD_UNDO_KEY), frame.undo, [&actions] { actions.TapRoadUndo(); });
  }
  if (frame.routesButton) {
    targets.Add(std::string(ROUTES_BUTTON_KEY), frame.menu.routes, [&actions] { actions.TapRoutesButton(); });
  }
  if (frame.allRoutesButton) {
    targets.Add(std::string(ALL_ROUTES_BUTTON_KEY), frame.menu.allRoutes, [&actions] { actions.TapAllRoutes(); });
  }
  if (frame.settingsButton) {
    targets.Add(std::string(SETTINGS_BUTTON_KEY), frame.menu.settings, [&actions] { actions.TapSettingsButton(); });
  }

  const routes::HarvestScrollView* choice = scene.VehicleChoice();
  if (choice != nullptr && choice->PanelActive()) {
    frame.vehicleChoice.shown = true;
    frame.vehicleChoice.band = VehicleChoiceBand(width, height, inputs.scale, choice->PanelHeight(),
                                                 routes::HarvestScrollView::PANEL_CLOSED_HEIGHT);
    // Hidden rows are taken out before the layout, so they leave no gap in the band.
    std::vector<const routes::HarvestScrollItem*> visible;
    for (const auto& row : choice->Items()) {
      if (row->Visible()) {
        visible.push_back(row.get());
      }
    }
    // The band itself takes the taps between its rows, so they do not reach the map and close it.
    targets.Add("choice", frame.vehicleChoice.band, nullptr);
    const std::vector<UiRect> rects = VehicleChoiceRows(frame.vehicleChoice.band, visible.size(), inputs.scale);
    // The loop runs over the rectangles because rows that do not fit get none; there may be fewer
    // of them than visible rows.
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const routes::HarvestScrollItem* row = visible[i];
      frame.vehicleChoice.rows.emplace_back(row, rects[i]);
      // The index counts visible rows, not places in Items(): if the first item is hidden, the
      // second is "row:0" and its tap sends 0.
      targets.Add(RowKey(i), rects[i], [&actions, i] { actions.TapRow(i); });
      // The cross lies within the row's rectangle, so its target is added after the row's.
      if (row->DeleteButton()) {
        targets.Add("delete:" + std::to_string(i), RowDeleteButton(rects[i], inputs.scale),
                    [&actions, i] { actions.TapRowDelete(i); });
      }
    }
  }

  AddBorderPointers(inputs, actions, targets, frame);

  if (const std::optional<progression::LevelUpEffect>& effect = scene.LevelUpEffects().Effect();
      effect && effect->build != nullptr) {
    // Centred on the building's picture, which stands on its row.
    const hexmap::WorldPos position = effect->build->PositionWorld();
    // The same centre as in AddBuildingPictures, so the star sits in the middle of the picture at
    // any zoom.
    const PixelPoint at = inputs.view.WorldToPixel(position.x, position.y - 0.5F + BUILD_PICTURE_SIZE * 0.5F);
    frame.levelUpEffect.shown = true;
    frame.levelUpEffect.at = {at.x / inputs.pixelScale, at.y / inputs.pixelScale};
    frame.levelUpEffect.size = BUILD_PICTURE_SIZE * inputs.view.PixelsPerUnit() / inputs.pixelScale;
    frame.levelUpEffect.phase = effect->phase;
  }
  // Depends on the inputs alone, not on the frame filled in so far.
  frame.tutorial = LayOutTutorial(inputs);
  return frame;
}

}  // namespace quorvale::app
