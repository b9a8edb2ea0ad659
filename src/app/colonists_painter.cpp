/*
 * Draws the colonists window: a heading, the list of colonists with their times or a text for an
 * empty list, then a counter and a buy button for each type. The view supplies the texts, scales
 * and enabled states. Presses are gathered while drawing and reach the actions after the ImGui
 * window has ended, a purchase before a close.
 */
#include <string>

#include <imgui_internal.h>

#include "app/art_library.h"
#include "app/palette.h"
#include "app/screen_painters.h"
#include "progression/colonists_view.h"

namespace quorvale::app {

namespace {

constexpr float COLONISTS_WIDTH = 540.0F;

// The type's name ends the key, so the buy buttons, drawn in one loop, do not share one.
std::string BuyKey(progression::ColonistType type) {
  return std::string(COLONISTS_BUY_KEY_PREFIX) + std::string(progression::ColonistTypeName(type));
}

// A button of the window: pressed only when enabled; a disabled one keeps its place, greyed in every state.
bool KindButton(PaintContext& paint, const std::string& label, bool enabled, const std::string& key) {
  if (!enabled) {
    const float grey = progression::ColonistsView::DISABLED_GREY;
    const ImVec4 colour{grey, grey, grey, 1.0F};
    ImGui::PushStyleColor(ImGuiCol_Button, colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour);
  }
  const bool pressed = paint.Button(label, V(-1.0F, 0.0F), key);
  if (!enabled) {
    // Must match the three pushes above, or the grey would leak into later buttons.
    ImGui::PopStyleColor(3);
  }
  return pressed && enabled;
}

}  // namespace

void PaintColonists(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const progression::ColonistsView* window = scene.ColonistsShown();
  if (window == nullptr) {
    return;
  }
  // The view's scale multiplies the frame's: 1.5 and 0.8 give 1.2, so a window 648 wide.
  const float scale = frame.scale * window->Scale();
  paint.TakeEveryTap();
  const bool outside = Backdrop("##colonistsbackdrop");
  BeginCentred("##colonists", COLONISTS_WIDTH * scale);
  ImGui::SetWindowFontScale(window->Scale());
  Heading(window->Title());
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(window->Description().c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();

  ImDrawList* d = ImGui::GetWindowDrawList();
  const float width = ImGui::GetContentRegionAvail().x;
  // Read after SetWindowFontScale, because the frame height follows the font size.
  const float rowHeight = ImGui::GetFrameHeight() * 1.3F;
  if (window->ListShown()) {
    for (const auto& item : window->Items()) {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const float itemScale = item->Scale();
      const UiRect row{at.x, at.y, width * itemScale, rowHeight * itemScale};
      Card(d, row, ROW_BG, 8.0F * scale);
      Picture(d, paint.Art(), scene.GlobalResourceSprite("People"), V(row.x + rowHeight * 0.5F, row.CentreY()),
              rowHeight * 0.7F * itemScale);
      const std::string kind =
          paint.Text(std::string("Colonists/Kind") + std::string(progression::ColonistTypeName(item->Colonist().Type)),
                     progression::ColonistTypeName(item->Colonist().Type));
      d->AddText(V(row.x + rowHeight * 1.1F, row.CentreY() - ImGui::GetFontSize() * 0.5F), WHITE, kind.c_str());
      const ImVec2 extent = ImGui::CalcTextSize(item->TimeText().c_str());
      d->AddText(V(row.x + row.width - extent.x - 12.0F * scale, row.CentreY() - extent.y * 0.5F), YELLOW,
                 item->TimeText().c_str());
      // Draw list calls do not move the layout cursor, so this claims the row's space. It takes
      // the full height whatever the item's scale, and the rows below stay still while an item
      // grows or shrinks.
      ImGui::Dummy(V(width, rowHeight + 4.0F * scale));
    }
  } else {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(window->EmptyText().c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  }
  ImGui::Spacing();

  // Holds the purchase until the window has ended; should two types report a press in one frame,
  // the later one wins.
  std::optional<progression::ColonistType> bought;
  for (progression::ColonistType type : progression::ColonistsView::TYPES) {
    ImGui::TextUnformatted(window->Counter(type).c_str());
    ImGui::SameLine(64.0F * scale);
    if (KindButton(paint, window->ButtonText(type), window->ButtonEnabled(type), BuyKey(type))) {
      bought = type;
    }
  }
  ImGui::Spacing();
  const bool close = paint.Button(window->CloseText(), V(-1.0F, 0.0F), std::string(COLONISTS_CLOSE_KEY));
  ImGui::End();
  if (bought) {
    actions.BuyColonist(*bought);
  }
  // A purchase overrules a backdrop press of the same frame, but not the close button.
  if (close || (outside && !bought)) {
    actions.CloseColonists();
  }
}

}  // namespace quorvale::app
