/*
 * Paints the building panels, one for each entry of the frame's panel list. The boxes arrive
 * already laid out in the entry's geometry, where an absent optional part is simply not drawn, and
 * the state comes from the panel and its items; no taps are read here. Each panel is built from
 * back to front: box, highlight, title, input frame, items, level-up button, buy offer, so the
 * order of the calls decides what covers what. All of it goes to ImGui's background list, so ImGui
 * windows lie over it.
 */
#include <cmath>

#include "app/icons.h"
#include "app/screen_painters.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"

namespace quorvale::app {

namespace {

void LevelUpIcon(ImDrawList* d, economy::BuildResourcesPanel::LevelUpIcon icon, ImVec2 c, float r) {
  using Icon = economy::BuildResourcesPanel::LevelUpIcon;
  switch (icon) {
    case Icon::LevelUp:
      IconArrowUp(d, c, r, WHITE);
      break;
    case Icon::Exploration:
      IconCompass(d, c, r, WHITE);
      break;
    case Icon::Garage:
      IconVehicle(d, c, r, WHITE);
      break;
    case Icon::Lightning:
      IconLightning(d, c, r, YELLOW);
      break;
    case Icon::Lock:
      IconLock(d, c, r, WHITE);
      break;
    case Icon::MaxLevel:
      IconCrown(d, c, r, YELLOW);
      break;
    case Icon::PoiQuestion:
      CentredText(d, "?", c, r * 1.5F, WHITE);
      break;
    case Icon::PoiStar:
      IconStar(d, c, r, YELLOW);
      break;
  }
}

ImU32 LevelUpColour(economy::BuildResourcesPanel::LevelUpIcon icon) {
  using Icon = economy::BuildResourcesPanel::LevelUpIcon;
  switch (icon) {
    case Icon::Lightning:
    case Icon::Lock:
      return GREY;
    case Icon::MaxLevel:
      return BLUE;
    // A new icon kind would get green here without notice, while the switch in LevelUpIcon has no
    // default and would draw no mark for it.
    default:
      return GREEN;
  }
}

void Items(ImDrawList* d, ArtLibrary& art, const PanelFrame& entry, float unit, double time) {
  for (const auto& [item, rect] : entry.items) {
    // The item's scale changes the size of the picture but not its centre, so a pulsing item grows
    // in place.
    const float iconSize = 11.0F * unit * item->Scale();
    const ImVec2 iconCentre{rect.CentreX(), rect.y + 7.0F * unit};
    if (item->Pulse()) {
      // A candidate for the selection: a ring and a pointer over it, pulsing with the item.
      d->AddCircleFilled(iconCentre, iconSize * 0.62F, WithAlpha(YELLOW, 0.35F), 24);
      d->AddCircle(iconCentre, iconSize * 0.62F, YELLOW, 24, 1.5F * unit * item->Scale());
      // Sways 1.5 units up and down about once a second, as 6 radians a second is a little under
      // one full turn.
      const float bob = 1.5F * unit * std::sin(static_cast<float>(time) * 6.0F);
      IconArrowDown(d, V(iconCentre.x, rect.y - 5.0F * unit + bob), 3.5F * unit, YELLOW);
    }
    // The first match wins: a done item shows its tick even if it would also show its name, and
    // the picture is the last choice.
    if (item->ShowsDonePicture()) {
      d->AddCircleFilled(iconCentre, iconSize * 0.5F, GREEN, 24);
      IconTick(d, iconCentre, iconSize * 0.45F, WHITE, item->DoneFill());
    } else if (item->ShowsName()) {
      CentredText(d, item->NameText(), iconCentre, 5.0F * unit, WHITE);
    } else {
      Picture(d, art, item->Picture(), iconCentre, iconSize);
    }
    const ImVec2 textCentre{rect.CentreX(), rect.y + rect.height - 4.5F * unit};
    if (item->IsImageInf()) {
      IconInfinity(d, textCentre, 4.5F * unit, WHITE);
    } else if (item->TextVisible() && !item->Text().empty()) {
      const economy::ItemColor c = item->TextColor();
      CentredText(d, item->Text(), textCentre, 7.0F * unit, ToColour(c.r, c.g, c.b, c.a));
    }
    if (item->HasRoute()) {
      // A running route: a small route mark at the corner besides the count's colour.
      const ImVec2 mark{rect.x + rect.width - 3.0F * unit, rect.y + 2.5F * unit};
      d->AddCircleFilled(mark, 2.8F * unit, GREEN, 12);
      IconRoutes(d, mark, 2.2F * unit, WHITE);
    }
  }
}

}  // namespace

void PaintBuildingPanels(PaintContext& paint, const ScreenFrame& frame) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  const double time = paint.Time();
  for (const PanelFrame& entry : frame.panels) {
    // Text, strokes and corners measured in this unit follow both the frame's scale and the
    // panel's own zoom.
    const float unit = PanelUnit(frame.scale) * entry.zoom;
    const economy::BuildResourcesPanel& panel = *entry.panel;
    const PanelGeometry& g = entry.geometry;
    const float rounding = 6.0F * unit;
    Card(d, g.box, PANEL_BG, rounding);
    if (panel.HighlightImage().visible) {
      d->AddRect(V(g.box.x, g.box.y), V(g.box.x + g.box.width, g.box.y + g.box.height),
                 WithAlpha(YELLOW, panel.HighlightImage().alpha), rounding, 0, 2.0F * unit);
    }
    if (g.title) {
      // The title line is as wide as its text, which may be wider than the panel.
      const float size = 8.0F * unit;
      const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 10000.0F, 0.0F, panel.TitleText().c_str());
      const float pad = 4.0F * unit;
      // The text's box is widened by pad on each side and by 0.4 of it above and below: at unit 1,
      // a text 40 by 8 gives a pill 48 by 11.2.
      const UiRect pill{g.title->CentreX() - extent.x * 0.5F - pad, g.title->CentreY() - extent.y * 0.5F - pad * 0.4F,
                        extent.x + pad * 2.0F, extent.y + pad * 0.8F};
      Card(d, pill, TITLE_BG, pill.height * 0.5F);
      CentredText(d, panel.TitleText(), V(g.title->CentreX(), g.title->CentreY()), size, WHITE);
    }
    if (g.inputFrame) {
      const UiRect& f = *g.inputFrame;
      d->AddRectFilled(V(f.x, f.y), V(f.x + f.width, f.y + f.height),
                       panel.InputFrame().storageBackground ? STORAGE_BG : FRAME_BG, rounding * 0.8F);
    }
    Items(d, paint.Art(), entry, unit, time);
    if (g.levelUpButton) {
      const economy::BuildResourcesPanel::LevelUpButton& button = panel.Button();
      const UiRect& b = *g.levelUpButton;
      // The swing is 6 percent either way, so a radius of 10 runs from 9.4 to 10.6. Only the
      // drawing moves; the button's rectangle stays as it was.
      const float pulse = button.animated ? 1.0F + 0.06F * std::sin(static_cast<float>(time) * 5.0F) : 1.0F;
      const ImVec2 centre{b.CentreX(), b.CentreY()};
      const float radius = b.width * 0.5F * pulse;
      d->AddCircleFilled(V(centre.x + 1.5F, centre.y + 2.0F), radius, SHADOW, 24);
      d->AddCircleFilled(centre, radius, LevelUpColour(button.icon), 24);
      d->AddCircle(centre, radius, WHITE, 24, 1.2F * unit);
      LevelUpIcon(d, button.icon, centre, radius * 0.8F);
      if (button.lockTextVisible) {
        // 0.7 of the radius along both axes puts the text on the circle's lower right edge.
        CentredText(d, button.lockText, V(centre.x + radius * 0.7F, centre.y + radius * 0.7F), 6.0F * unit, YELLOW);
      }
    }
    if (g.buyOffer) {
      const economy::BuildResourcesPanel::BuyOffer& offer = panel.Offer();
      const UiRect& o = *g.buyOffer;
      Card(d, o, offer.confirm ? GREEN : ORANGE, o.height * 0.5F);
      const ImVec2 iconCentre{o.x + o.height * 0.6F, o.CentreY()};
      Picture(d, paint.Art(), "art/resources/banks.svg", iconCentre, o.height * 0.7F);
      const std::string text = offer.confirm ? offer.confirmText : offer.priceText;
      // In an offer 80 by 20 the picture is centred 12 from the left, the text at 46 instead of 40
      // to leave it room, and the tick at 69.
      CentredText(d, text, V(o.CentreX() + o.height * 0.3F, o.CentreY()), 7.0F * unit, WHITE);
      if (offer.confirm) {
        IconTick(d, V(o.x + o.width - o.height * 0.55F, o.CentreY()), o.height * 0.35F, WHITE);
      }
    }
  }
}

}  // namespace quorvale::app
