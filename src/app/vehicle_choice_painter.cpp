#include "app/icons.h"
#include "app/screen_layout.h"
#include "app/screen_painters.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_scroll_view.h"

namespace quorvale::app {

namespace {

void Row(ImDrawList* d, ArtLibrary& art, const routes::HarvestScrollItem& row, const UiRect& rect, float s) {
  const routes::HarvestScrollItem::Color tint = row.ImageTint();
  const bool grey = tint.r < 0.99F || tint.g < 0.99F || tint.b < 0.99F;
  Card(d, rect, row.Selected() ? BLUE : ROW_BG, 12.0F * s);
  if (row.Selected()) {
    d->AddRect(V(rect.x, rect.y), V(rect.x + rect.width, rect.y + rect.height), YELLOW, 12.0F * s, 0, 3.0F * s);
    const ImVec2 badge{rect.x + 14.0F * s, rect.y + 14.0F * s};
    d->AddCircleFilled(badge, 11.0F * s, YELLOW, 16);
    IconTick(d, badge, 9.0F * s, PANEL_INK);
  }
  const ImVec2 iconCentre{rect.CentreX(), rect.y + rect.height * 0.42F};
  Picture(d, art, row.Sprite(), iconCentre, rect.width * 0.62F, ToColour(tint.r, tint.g, tint.b, tint.a));
  if (grey) {
    // Not fit for this resource: a crossed circle, not only the grey.
    d->AddCircle(iconCentre, rect.width * 0.26F, RED, 24, 3.0F * s);
    d->AddLine(V(iconCentre.x - rect.width * 0.18F, iconCentre.y + rect.width * 0.18F),
               V(iconCentre.x + rect.width * 0.18F, iconCentre.y - rect.width * 0.18F), RED, 3.0F * s);
  }
  CentredText(d, row.LevelText(), V(rect.CentreX(), rect.y + rect.height - 14.0F * s), 16.0F * s, WHITE);
  const ImVec2 marker{rect.x + rect.width - 14.0F * s, rect.y + rect.height - 34.0F * s};
  if (row.AvailableMarker()) {
    d->AddCircleFilled(marker, 10.0F * s, GREEN, 16);
    IconTick(d, marker, 8.0F * s, WHITE);
  } else if (row.BusyMarker()) {
    d->AddCircleFilled(marker, 10.0F * s, ORANGE, 16);
    IconClock(d, marker, 10.0F * s, WHITE);
  }
  if (row.DeleteButton()) {
    const UiRect del = RowDeleteButton(rect, s);
    d->AddCircleFilled(V(del.CentreX(), del.CentreY()), del.width * 0.5F, RED, 16);
    IconCross(d, V(del.CentreX(), del.CentreY()), del.width * 0.45F, WHITE);
  }
}

}  // namespace

void PaintVehicleChoice(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame) {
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
    CentredText(d, empty, V(band.CentreX(), band.CentreY() + 12.0F * s), font, YELLOW);
  }
  for (const auto& [row, rect] : frame.vehicleChoice.rows) {
    Row(d, paint.Art(), *row, rect, s);
  }
}

}  // namespace quorvale::app
