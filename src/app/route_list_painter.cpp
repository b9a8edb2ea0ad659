/*
 * Draws the route list as an ImGui window at the right edge: first the current page with one route
 * and its vehicles, then the rows of all routes, with their buttons. A button does nothing at
 * once; it records the kind of press and a row number, and after the window has ended one matching
 * scene action is called. Row numbers are the contract with those actions: vehicles are counted by
 * visible rows, the rows of all routes by their plain position.
 */
#include <string>

#include <fmt/format.h>

#include "app/screen_painters.h"
#include "economy/build.h"
#include "economy/resource.h"
#include "platform/localization.h"
#include "routes/harvest.h"
#include "routes/harvest_scroll_item.h"
#include "routes/route_scroll_item_group.h"

namespace quorvale::app {

namespace {

constexpr float ROUTE_LIST_WIDTH = 430.0F;

// Keeps the next button on the line when it fits there.
void SameLineIfFits(const std::string& nextLabel) {
  // SameLine has to come first, because the room left is measured from the cursor. When the button
  // is too wide, NewLine takes the cursor down again. The width needed is the text plus the frame
  // padding on both sides, as ImGui sizes a button by its label.
  ImGui::SameLine();
  const float needed = ImGui::CalcTextSize(nextLabel.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0F;
  if (ImGui::GetContentRegionAvail().x < needed) {
    ImGui::NewLine();
  }
}

// Gives "resource: from > to" in the player's language, or an empty string when the route lacks
// its resource or either building.
std::string RouteLine(const platform::Localization& terms, const routes::Route& route) {
  if (route.Resource == nullptr || route.FromBuild == nullptr || route.ToBuild == nullptr) {
    return {};
  }
  return terms.Get(route.Resource->Title()) + ": " + terms.Get(route.FromBuild->Title()) + " > " +
         terms.Get(route.ToBuild->Title());
}

}  // namespace

void PaintRouteList(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const routes::RouteScrollItemGroup* list = scene.RouteList();
  if (list == nullptr || !list->Visible()) {
    return;
  }
  const float s = frame.scale;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float margin = 12.0F * s;
  const float top = 96.0F * s;
  // Above the vehicle choice band when it shows, else down to the menu buttons.
  const float bottom =
      frame.vehicleChoice.shown ? frame.vehicleChoice.band.y - margin : viewport->Pos.y + viewport->Size.y - 180.0F * s;
  const float width = ROUTE_LIST_WIDTH * s;
  // Position and size limits apply to the next Begin, so both are set before it. Equal least and
  // greatest widths fix the width. For a viewport 720 high at the origin, scale 1 and no vehicle
  // band, the bottom is 540 and the list may grow to 540 - 96 = 444; the floor of 120 keeps the
  // limit usable when little room is left.
  ImGui::SetNextWindowPos(V(viewport->Pos.x + viewport->Size.x - width - margin, viewport->Pos.y + top));
  // As tall as its rows, up to the room there is; beyond it the rows scroll.
  ImGui::SetNextWindowSizeConstraints(V(width, 0.0F), V(width, std::max(bottom - top, 120.0F * s)));
  // The result of Begin isn't needed: ImGui wants the matching End in either case.
  ImGui::Begin("##routelist", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_AlwaysAutoResize);
  paint.KeepOverlay();
  const platform::Localization& terms = paint.Localization();

  enum class Press { None, Up, Down, Toggle, Close, Vehicle, Row, Speed, Delete };
  // The press waits until the window has ended, so no action can change the list while the loops
  // below still hold references into it.
  Press press = Press::None;
  std::size_t pressed = 0;

  Heading(list->AllRoutesOnly() ? paint.Text("AllRoutes", "All routes") : list->Title());
  if (!list->Pages().empty()) {
    const auto page = static_cast<std::size_t>(list->CurrentPage());
    // A page number past the end shows the last page. The check for an empty list above keeps
    // size() - 1 from wrapping round.
    const routes::RouteScrollItemGroup::Page& shown = *list->Pages()[std::min(page, list->Pages().size() - 1)];
    ImGui::TextUnformatted(RouteLine(terms, shown.route).c_str());
    if (list->Pages().size() > 1) {
      // Pages count from 0 but are shown from 1: page 0 of 3 reads "1 / 3".
      ImGui::Text("%zu / %zu", page + 1, list->Pages().size());
      ImGui::SameLine();
      if (paint.Button(paint.Text("Routes/Up", "Previous"), V(0.0F, 0.0F), "routes:up")) {
        press = Press::Up;
      }
      ImGui::SameLine();
      if (paint.Button(paint.Text("Routes/Down", "Next"), V(0.0F, 0.0F), "routes:down")) {
        press = Press::Down;
      }
    }
    // Counts visible rows only, just as TakeOffRouteVehicle does. With rows hidden, visible,
    // visible, the last one has index 1; counting hidden rows on one side alone would take the
    // wrong vehicle off.
    std::size_t index = 0;
    const std::string takeOff = paint.Text("Routes/TakeOff", "Take off the route");
    for (const auto& row : shown.rows) {
      if (!row->Visible()) {
        continue;
      }
      // The button has the same label in every row, so the pushed index is what tells the rows
      // apart for ImGui.
      ImGui::PushID(static_cast<int>(index));
      const routes::Harvest& harvest = *row->GetHarvest();
      ImGui::Text("%s %s", terms.Get(harvest.Title()).c_str(), row->LevelText().c_str());
      ImGui::SameLine();
      if (paint.Button(takeOff, V(0.0F, 0.0F), "routes:vehicle:" + std::to_string(index))) {
        press = Press::Vehicle;
        pressed = index;
      }
      ImGui::PopID();
      ++index;
    }
    // Still 0 when the page has no rows and also when all of them are hidden.
    if (index == 0) {
      ImGui::TextDisabled("%s", paint.Text("Routes/NoVehicles", "No vehicle drives this route yet").c_str());
    }
    ImGui::Separator();
    // The mode is tested first, so in the view of all routes alone this button isn't even drawn;
    // that view gets a Close button at the end instead.
    if (!list->AllRoutesOnly() &&
        paint.Button(list->AllRoutesOpened() ? paint.Text("Routes/HideAll", "Hide all routes")
                                             : paint.Text("Routes/ShowAll", "Show all routes"),
                     V(-1.0F, 0.0F), "allroutes:toggle")) {
      press = Press::Toggle;
    }
  }

  // The row, if any, whose speed-up waits to be confirmed; its button changes its label below.
  const std::optional<std::size_t> confirm = list->SpeedUpConfirm();
  // These texts are the same for every row, so they are looked up once before the loop.
  const std::string perHour = paint.Text("Routes/PerHour", "{0} delivered in the last hour");
  const std::string speedUp = paint.Text("Routes/SpeedUp", "Speed up");
  const std::string confirmText = paint.Text("Routes/Confirm", "Confirm");
  const std::string remove = paint.Text("Routes/Delete", "Remove route");
  const std::string free = paint.Text("Routes/Free", "free");
  const auto& rows = list->AllRoutesRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const routes::AllRoutesItemView& row = *rows[i];
    // The offset keeps these ids apart from the vehicle rows above, which count from 0 in the same
    // window.
    ImGui::PushID(static_cast<int>(i + 1000));
    ImGui::Separator();
    const ImU32 colour = row.Marked() ? YELLOW : WHITE;
    const std::string line =
        RouteLine(terms, row.GetRoute()) + fmt::format("  x{}", row.HarvestCount()) + (row.StatusAlert() ? "  !" : "");
    ImGui::PushTextWrapPos(0.0F);
    // An alert wins over the mark: the line turns red even when the row is marked, and its text
    // ends in "!".
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(row.StatusAlert() ? RED : colour), "%s", line.c_str());
    ImGui::PopTextWrapPos();
    // Works on a copy, since the next row needs the pattern whole. With 12 delivered, "{0}
    // delivered in the last hour" becomes "12 delivered in the last hour"; a translation without
    // "{0}" is shown as it stands.
    std::string rate = perHour;
    if (const auto at = rate.find("{0}"); at != std::string::npos) {
      rate.replace(at, 3, std::to_string(row.DeliveredPerHour()));
    }
    ImGui::TextDisabled("%s", rate.c_str());
    if (paint.Button(paint.Text("Routes/Show", "Show"), V(0.0F, 0.0F), "allroutes:row:" + std::to_string(i))) {
      press = Press::Row;
      pressed = i;
    }
    if (row.SpeedPanel()) {
      // The label is put together from the state of the row, for example "Speed up (free)" or
      // "Confirm (5 Banks)", with " +" and the speed text added once the row is sped up.
      const std::string price = row.Price() == 0 ? free : std::to_string(row.Price()) + " Banks";
      const std::string label = (confirm && *confirm == i ? confirmText : speedUp) + " (" + price + ")" +
                                (row.SpedUp() ? " +" + row.SpeedText() : "");
      SameLineIfFits(label);
      if (paint.Button(label, V(0.0F, 0.0F), "allroutes:speed:" + std::to_string(i))) {
        press = Press::Speed;
        pressed = i;
      }
    }
    SameLineIfFits(remove);
    if (paint.Button(remove, V(0.0F, 0.0F), "allroutes:delete:" + std::to_string(i))) {
      press = Press::Delete;
      pressed = i;
    }
    ImGui::PopID();
  }
  if (list->AllRoutesOnly()) {
    if (rows.empty()) {
      ImGui::TextDisabled("%s", paint.Text("Routes/None", "No vehicle is on a route").c_str());
    }
    if (paint.Button(paint.Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "allroutes:close")) {
      press = Press::Close;
    }
  }
  ImGui::End();

  // What the row number means depends on the press: a place among the visible vehicles for
  // Vehicle, a place in the rows of all routes for Row, Speed and Delete. The other presses don't
  // use it.
  switch (press) {
    case Press::Up:
      actions.ScrollRoutes(true);
      break;
    case Press::Down:
      actions.ScrollRoutes(false);
      break;
    case Press::Toggle:
      actions.ToggleAllRoutes();
      break;
    case Press::Close:
      actions.CloseAllRoutes();
      break;
    case Press::Vehicle:
      actions.TakeOffRouteVehicle(pressed);
      break;
    case Press::Row:
      actions.TapAllRoutesRow(pressed);
      break;
    case Press::Speed:
      actions.SpeedUpAllRoutesRow(pressed);
      break;
    case Press::Delete:
      actions.DeleteAllRoutesRow(pressed);
      break;
    case Press::None:
      break;
  }
}

}  // namespace quorvale::app
