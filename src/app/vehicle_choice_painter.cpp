/*
 * Paints the band in which a vehicle is chosen: a description, a note when the view is empty, and
 * one card per row. The boxes come ready from the frame and the state from the scene's view, so
 * nothing is laid out or changed here. For each row, Texts builds the strings and Row draws the
 * card, later shapes covering earlier ones.
 */
#include <fmt/format.h>

#include "app/icons.h"
#include "app/screen_layout.h"
#include "app/screen_painters.h"
#include "common/fill.h"
#include "routes/harvest.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_scroll_view.h"

namespace quorvale::app {

namespace {

// What sets one vehicle apart from another of its kind: how much it carries, how fast it drives, and its level.
struct CardTexts {
  // This and the speed stay empty for a row without a harvest.
  std::string capacity;
  std::string speed;
  std::string level;
};

CardTexts Texts(const PaintContext& paint, const routes::HarvestScrollItem& row) {
  CardTexts texts;
  texts.level = common::Fill(paint.Text("HarvestCard/Level", "Level {0}"), "{0}", row.LevelText());
  if (const routes::Harvest* harvest = row.GetHarvest()) {
    texts.capacity =
        common::Fill(paint.Text("HarvestCard/Capacity", "Load {0}"), "{0}", std::to_string(harvest->Capacity()));
    // One decimal place: a speed of 2.46 reads as 2.5.
    texts.speed =
        common::Fill(paint.Text("HarvestCard/Speed", "Speed {0}"), "{0}", fmt::format("{:.1f}", harvest->Speed()));
  }
  return texts;
}

void Row(ImDrawList* d, ArtLibrary& art, const routes::HarvestScrollItem& row, const CardTexts& texts,
         const UiRect& rect, float s) {
  const routes::HarvestScrollItem::Color tint = row.ImageTint();
  // Any colour channel clearly below full counts as grey. The limit of 0.99 rather than 1 leaves
  // room for rounding in the tint.
  const bool grey = tint.r < 0.99F || tint.g < 0.99F || tint.b < 0.99F;
  Card(d, rect, row.Selected() ? BLUE : ROW_BG, 12.0F * s);
  if (row.Selected()) {
    d->AddRect(V(rect.x, rect.y), V(rect.x + rect.width, rect.y + rect.height), YELLOW, 12.0F * s, 0, 3.0F * s);
    // The tick sits in the top left corner and the state marker in the top right, so a selected
    // card can show both.
    const ImVec2 badge{rect.x + 14.0F * s, rect.y + 14.0F * s};
    d->AddCircleFilled(badge, 11.0F * s, YELLOW, 16);
    IconTick(d, badge, 9.0F * s, PANEL_INK);
  }
  const ImVec2 iconCentre{rect.CentreX(), rect.y + rect.height * 0.31F};
  Picture(d, art, row.Sprite(), iconCentre, rect.width * 0.46F, ToColour(tint.r, tint.g, tint.b, tint.a));
  if (grey) {
    // Not fit for this resource: a crossed circle, not only the grey.
    d->AddCircle(iconCentre, rect.width * 0.2F, RED, 24, 3.0F * s);
    // A single stroke from lower left to upper right. It reaches 0.14 of the width each way, about
    // 0.198 along the diagonal, and so ends at the ring's radius of 0.2.
    d->AddLine(V(iconCentre.x - rect.width * 0.14F, iconCentre.y + rect.width * 0.14F),
               V(iconCentre.x + rect.width * 0.14F, iconCentre.y - rect.width * 0.14F), RED, 3.0F * s);
  }
  // The three text lines are placed from the card's bottom edge at 14, 33 and 50 scaled points, so
  // their spacing does not depend on the card's height.
  CentredText(d, texts.level, V(rect.CentreX(), rect.y + rect.height - 14.0F * s), 15.0F * s, WHITE);
  // Between the picture and the level: what the vehicle carries and how fast it drives.
  CentredText(d, texts.capacity, V(rect.CentreX(), rect.y + rect.height - 50.0F * s), 13.0F * s, YELLOW);
  CentredText(d, texts.speed, V(rect.CentreX(), rect.y + rect.height - 33.0F * s), 13.0F * s, YELLOW);
  const ImVec2 marker{rect.x + rect.width - 14.0F * s, rect.y + 14.0F * s};
  // At most one marker is drawn: available wins if both are set, and with neither the corner stays
  // empty.
  if (row.AvailableMarker()) {
    d->AddCircleFilled(marker, 10.0F * s, GREEN, 16);
    IconTick(d, marker, 8.0F * s, WHITE);
  } else if (row.BusyMarker()) {
    d->AddCircleFilled(marker, 10.0F * s, ORANGE, 16);
    IconClock(d, marker, 10.0F * s, WHITE);
  }
  if (row.DeleteButton()) {
    // The box comes from the shared layout function, so the disc follows any change made to the
    // button there.
    const UiRect del = RowDeleteButton(rect, s);
    d->AddCircleFilled(V(del.CentreX(), del.CentreY()), del.width * 0.5F, RED, 16);
    IconCross(d, V(del.CentreX(), del.CentreY()), del.width * 0.45F, WHITE);
  }
}

}  // namespace

void PaintVehicleChoice(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame) {
  // Both tests are needed: the frame says whether the band is laid out, and the view is
  // dereferenced just below.
  if (!frame.vehicleChoice.shown || scene.VehicleChoice() == nullptr) {
    return;
  }
  const routes::HarvestScrollView& view = *scene.VehicleChoice();
  const float s = frame.scale;
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  const UiRect& band = frame.vehicleChoice.band;
  Card(d, band, PANEL_BG, 16.0F * s);
  const float font = 18.0F * s;
  d->AddText(ImGui::GetFont(), font, V(band.x + 14.0F * s, band.y + 8.0F * s), WHITE, view.DescriptionText().c_str());
  if (view.EmptyStateVisible()) {
    const std::string empty = paint.Text("HarvestEmpty", "No free vehicle can carry this");
    // Set 12 scaled points below the middle, away from the description at the top.
    CentredText(d, empty, V(band.CentreX(), band.CentreY() + 12.0F * s), font, YELLOW);
  }
  // Cards are drawn after the band, which would otherwise cover them. Each row's pointer has to be
  // valid, as it is not tested here.
  for (const auto& [row, rect] : frame.vehicleChoice.rows) {
    Row(d, paint.Art(), *row, Texts(paint, *row), rect, s);
  }
}

}  // namespace quorvale::app
