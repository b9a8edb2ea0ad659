/*
 * Draws the open vehicle list for one frame in ImGui's immediate mode, reading its contents from a
 * RoutesView: stock line, filter tabs, one block per visible row and a close button. Presses are
 * only noted in locals while drawing and handed to SceneActions after the window has ended. That
 * order keeps an action from changing the view while the loop still walks the row pointers it gave
 * out.
 */
#include <string>

#include "app/screen_painters.h"
#include "economy/build.h"
#include "economy/resource.h"
#include "platform/localization.h"
#include "routes/harvest.h"
#include "routes/harvest_values.h"
#include "routes/route_controller.h"
#include "routes/routes_view.h"

namespace quorvale::app {

namespace {

// The level bars: filled up to the level, the next one outlined.
void Bars(ImDrawList* d, const routes::HarvestValues& values, float scale) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = 10.0F * scale;
  const float height = 14.0F * scale;
  float x = at.x;
  for (routes::HarvestValues::Bar bar : values.Bars()) {
    const ImVec2 a{x, at.y};
    const ImVec2 b{x + width, at.y + height};
    // Current and Next are both filled, told apart by green and yellow; every other bar gets only
    // a white outline.
    if (bar == routes::HarvestValues::Bar::Current) {
      d->AddRectFilled(a, b, GREEN, 2.0F * scale);
    } else if (bar == routes::HarvestValues::Bar::Next) {
      d->AddRectFilled(a, b, YELLOW, 2.0F * scale);
    } else {
      d->AddRect(a, b, WHITE, 2.0F * scale);
    }
    x += width + 3.0F * scale;
  }
  // Drawing through the draw list does not move ImGui's layout cursor, so this reserves the space.
  // The gap after the last bar counts too: three bars at scale 1 advance x by 3 * 13 = 39.
  ImGui::Dummy(V(x - at.x, height));
}

}  // namespace

void PaintVehicleList(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const routes::RoutesView* view = scene.VehicleList();
  // Leaves before TakeEveryTap, so a list that is absent or closed claims no taps.
  if (view == nullptr || !view->IsOpen()) {
    return;
  }
  paint.TakeEveryTap();
  Dim("##vehiclelistdim");
  BeginCentred("##vehiclelist", VEHICLE_LIST_WIDTH * frame.scale);
  Heading(paint.Text("VehicleList/Title", "Vehicles and routes"));
  const platform::Localization& terms = paint.Localization();

  // What the storage holds of the components that pay for upgrades.
  std::string stock;
  for (const economy::Resource* component : view->ComponentResources()) {
    stock += (stock.empty() ? "" : "   ") + terms.Get(component->Title()) + " " + std::to_string(component->Count());
  }
  if (!stock.empty()) {
    // Titles go in as an argument, not as the format, so a percent sign in a translation is
    // printed as it is.
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(YELLOW), "%s", stock.c_str());
  }

  // Empty means that no tab was pressed, which relies on no filter name being empty.
  std::string pressedTab;
  for (std::string_view name : routes::RoutesView::FILTER_NAMES) {
    // Kept in a local so that the colour push and the pop below always agree; an unmatched one
    // would upset ImGui's style stack.
    const bool selected = routes::RoutesView::FilterName(view->SelectedFilter()) == name;
    if (selected) {
      ImGui::PushStyleColor(ImGuiCol_Button, ImGui::ColorConvertU32ToFloat4(BLUE));
    }
    const std::string label = paint.Text("VehicleList/Tab" + std::string(name), name);
    if (paint.Button(label, V(0.0F, 0.0F), "vehicles:tab:" + std::string(name))) {
      pressedTab = name;
    }
    if (selected) {
      ImGui::PopStyleColor();
    }
    ImGui::SameLine();
  }
  // Ends the line that SameLine holds open after the last tab; without it the body would start
  // beside that tab.
  ImGui::NewLine();

  paint.BeginBody("##vehiclelistbody", 1);
  ImDrawList* d = ImGui::GetWindowDrawList();
  const std::string parked = paint.Text("VehicleList/Free", "free");
  const std::string upgrade = paint.Text("VehicleList/Upgrade", "Upgrade");
  const std::string lastLevel = paint.Text("VehicleList/LastLevel", "highest level");
  // Optional because row 0 is a valid press.
  std::optional<std::size_t> pressedUpgrade;
  const std::vector<routes::RoutesItemView*> rows = view->VisibleRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const routes::RoutesItemView& row = *rows[i];
    // Rows must be non-null and have a harvest. A row that is not parking also needs its resource
    // and both builds, which are dereferenced below.
    const routes::Harvest& harvest = *row.GetHarvest();
    // The upgrade buttons share one label, so the row index sets their ImGui IDs apart. PopID must
    // match it at the end of each pass.
    ImGui::PushID(static_cast<int>(i));
    ImGui::Separator();
    std::string line = terms.Get(harvest.Title()) + "  " + row.LevelText() + "  " + row.TierName();
    // The row just upgraded keeps a star beside its new level.
    if (view->LastUpgraded() == &row) {
      ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(YELLOW), "%s  *", line.c_str());
    } else {
      ImGui::TextUnformatted(line.c_str());
    }
    std::string where;
    if (row.Parking()) {
      where = parked;
    } else {
      where = terms.Get(harvest.Resource()->Title()) + ": " + terms.Get(harvest.FromBuild()->Title()) + " > " +
              terms.Get(harvest.ToBuild()->Title());
    }
    if (row.Person()) {
      where += "  (" + paint.Text("VehicleList/Driver", "a colonist drives") + ")";
    }
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(row.Parking() ? GREEN : ORANGE), "%s", where.c_str());
    ImGui::PopTextWrapPos();
    Bars(d, row.Values(), frame.scale);
    if (row.UpgradeVisible()) {
      std::string price;
      // Each part reads held/needed: 3 held of 5 needed shows as "3/5", with parts joined by
      // commas.
      for (const auto& item : row.NextPrice()) {
        price += (price.empty() ? "" : ", ") + terms.Get(item.resource->Title()) + " " + std::to_string(item.held) +
                 "/" + std::to_string(item.count);
      }
      ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(row.Affordable() ? WHITE : RED), "%s", price.c_str());
      // The button is drawn whether or not the price is affordable; only the price's colour
      // differs. The index counts within VisibleRows, so it has meaning only for the rows shown
      // this frame.
      if (paint.Button(upgrade, V(0.0F, 0.0F), "vehicles:upgrade:" + std::to_string(i))) {
        pressedUpgrade = i;
      }
    } else {
      ImGui::TextDisabled("%s", lastLevel.c_str());
    }
    ImGui::PopID();
  }
  paint.EndBody("##vehiclelistbody");
  const bool close = paint.Button(paint.Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "vehicles:close");
  ImGui::End();
  if (!pressedTab.empty()) {
    actions.TapVehicleTab(pressedTab);
  }
  if (pressedUpgrade) {
    actions.UpgradeVehicle(*pressedUpgrade);
  }
  if (close) {
    actions.CloseVehicleList();
  }
}

}  // namespace quorvale::app
