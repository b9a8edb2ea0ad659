/*
 * Draws road mode on ImGui's background draw list in a fixed order: the two markers, the hint
 * line, the price card and the round buttons, so what comes later lies over what came before.
 * PaintRoadMode is the way in and hands each part to a helper above it. Places and sizes come
 * ready-made in the frame, while texts, colours and the choice of confirm icon are read from the
 * live RoadEditing and RoadPrice. Nothing here changes the game's state.
 */
#include <cmath>
#include <numbers>

#include "app/icons.h"
#include "app/road_mode_layout.h"
#include "app/screen_painters.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"

namespace quorvale::app {

namespace {

void Markers(ImDrawList* d, const RoadModeFrame& road, float s, double time) {
  const float markerSize = 14.0F * s;
  auto lift = [&](const RoadMarkerFrame& marker, double phase) {
    // The sine is shifted to run from 0 to 2, so the lift is never negative. At scale 1 it swings
    // between 0 and 14 * 0.35 * 2 = 9.8 points.
    return marker.bobbing ? markerSize * 0.35F * (1.0F + std::sin(static_cast<float>(time * 4.0 + phase))) : 0.0F;
  };
  if (road.start.shown) {
    StartMarker(d, V(road.start.at.x, road.start.at.y), markerSize, lift(road.start, 0.0));
  }
  if (road.target.shown) {
    // Half a turn out of phase with the start marker: when both bob, one is at its highest while
    // the other is at its lowest.
    TargetMarker(d, V(road.target.at.x, road.target.at.y), markerSize, lift(road.target, std::numbers::pi_v<float>));
  }
}

void PricePanel(ImDrawList* d, ArtLibrary& art, const roads::RoadPrice& price, const RoadModeFrame& road, float s) {
  Card(d, road.price.box, PANEL_BG, 10.0F * s);
  const auto& items = price.PriceItems();
  // The items come from the live price and the cells from the frame, so the loop stops at the end
  // of the shorter list.
  for (std::size_t i = 0; i < items.size() && i < road.price.items.size(); ++i) {
    const roads::RoadPrice::PriceItem& item = items[i];
    const UiRect& cell = road.price.items[i];
    // Picture and text share the cell by fractions of its height: in a cell 58 high the picture's
    // centre lies about 21 below the top and the text's about 48.
    const ImVec2 icon{cell.CentreX(), cell.y + cell.height * 0.36F};
    Picture(d, art, item.sprite, icon, cell.height * 0.5F);
    const roads::RoadPrice::Color c = item.color;
    CentredText(d, item.text, V(cell.CentreX(), cell.y + cell.height * 0.82F), 16.0F * s, ToColour(c.r, c.g, c.b, c.a));
    // The colour itself is the sign of a shortage: the badge depends on the item holding exactly
    // RoadPrice::RED.
    if (item.color == roads::RoadPrice::RED) {
      // Short of it: a warning badge on the icon, not only the red count.
      const ImVec2 badge{cell.x + cell.width - 11.0F * s, cell.y + 9.0F * s};
      d->AddCircleFilled(badge, 8.0F * s, RED, 16);
      d->AddCircle(badge, 8.0F * s, WHITE, 16, 1.5F * s);
      CentredText(d, "!", badge, 14.0F * s, WHITE);
    }
  }
}

void Buttons(ImDrawList* d, const roads::RoadPrice& price, const RoadModeFrame& road, float s) {
  // Draws shadow, disc and ring and returns the centre. The callers below pass that result
  // straight to the icon function, so the disc is on the list before its icon. A button that can't
  // be clicked turns grey and fades to 0.55, but keeps a full white icon.
  auto button = [&](const RoadButtonFrame& b, ImU32 colour) {
    const ImVec2 c{b.rect.CentreX(), b.rect.CentreY()};
    const float alpha = b.clickable ? 1.0F : 0.55F;
    d->AddCircleFilled(V(c.x + 2.0F, c.y + 3.0F), b.rect.width * 0.5F, WithAlpha(SHADOW, alpha), 32);
    d->AddCircleFilled(c, b.rect.width * 0.5F, WithAlpha(b.clickable ? colour : GREY, alpha), 32);
    d->AddCircle(c, b.rect.width * 0.5F, WithAlpha(WHITE, alpha), 32, 2.5F * s);
    return c;
  };
  const float iconRadius = ROAD_BUTTON_SIZE * s * 0.35F;
  // Drawn last to first, so that the confirm button, the one nearest the player's thumb, lies on top.
  if (road.cancel.shown) {
    IconCross(d, button(road.cancel, ORANGE), iconRadius, WHITE);
  }
  if (road.remove.shown) {
    IconBin(d, button(road.remove, RED), iconRadius, WHITE);
  }
  // Leaving here also skips the level badge, which is placed from the confirm button's box.
  if (!road.ok.shown) {
    return;
  }
  using Sprite = roads::RoadPrice::ConfirmSprite;
  switch (price.OkSprite()) {
    case Sprite::Ok:
      IconTick(d, button(road.ok, GREEN), iconRadius, WHITE);
      break;
    case Sprite::Upgrade:
      IconArrowUp(d, button(road.ok, BLUE), iconRadius, WHITE);
      break;
    case Sprite::LockLevel:
      IconLock(d, button(road.ok, GREY), iconRadius, WHITE);
      break;
  }
  if (price.LockLevelVisible() && !price.LockLevelText().empty()) {
    // The profile level that opens the road level, on a badge at the button's corner.
    const ImVec2 badge{road.ok.rect.x + road.ok.rect.width * 0.85F, road.ok.rect.y + road.ok.rect.height * 0.85F};
    d->AddCircleFilled(badge, 12.0F * s, PANEL_BG, 16);
    d->AddCircle(badge, 12.0F * s, YELLOW, 16, 1.5F * s);
    CentredText(d, price.LockLevelText(), badge, 15.0F * s, YELLOW);
  }
}

}  // namespace

void PaintRoadMode(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame) {
  // Both objects are dereferenced below, so road mode is painted when both exist and not
  // otherwise.
  if (scene.RoadEditing() == nullptr || scene.RoadPrice() == nullptr) {
    return;
  }
  const roads::RoadEditing& editing = *scene.RoadEditing();
  const roads::RoadPrice& price = *scene.RoadPrice();
  const RoadModeFrame& road = frame.road;
  const float s = frame.scale;
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  Markers(d, road, s, paint.Time());
  if (editing.HintVisible() && !editing.HintText().empty()) {
    const float size = ROAD_HINT_TEXT_SIZE * s;
    // Measured at the size it is drawn in and with a wrap width of 0, which means no wrapping, so
    // the box is made for one line of text.
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 10000.0F, 0.0F, editing.HintText().c_str());
    const float windowWidth = ImGui::GetMainViewport()->Size.x;
    const UiRect box = RoadHintBox(extent.x, windowWidth, s);
    // A corner radius of half the height gives the box round ends.
    Card(d, box, PANEL_BG, box.height * 0.5F);
    CentredText(d, editing.HintText(), V(box.CentreX(), box.CentreY()), size, WHITE);
  }
  if (road.priceShown) {
    PricePanel(d, paint.Art(), price, road, s);
  }
  if (price.RootActive()) {
    Buttons(d, price, road, s);
  }
}

}  // namespace quorvale::app
