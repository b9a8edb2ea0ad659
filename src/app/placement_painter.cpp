/*
 * Draws the placement tool's side window and turns its buttons into scene actions. With no tool
 * shown it draws nothing. In build mode the window names the selected build, hints at the next tap
 * by the tool's state and offers Cancel, plus Create in the OBSTACLES state; below come the
 * scrolling list of builds and a Close button. Presses are only noted while the window is drawn
 * and passed on after it has ended, so no action runs while the tool's items are being read.
 */
#include <optional>
#include <string>

#include "app/art_library.h"
#include "app/palette.h"
#include "app/screen_painters.h"
#include "economy/build.h"
#include "economy/build_scroll_view.h"

namespace quorvale::app {

namespace {

constexpr float TOOL_WIDTH = 260.0F;

std::string StateHint(const PaintContext& paint, economy::BuildScrollView::State state) {
  using State = economy::BuildScrollView::State;
  switch (state) {
    case State::ROAD:
      return paint.Text("Placement/HintEntrance", "Tap the cell of its entrance");
    case State::BUILD:
      return paint.Text("Placement/HintPicture", "Tap where its picture stands");
    case State::OBSTACLES:
      return paint.Text("Placement/HintCells", "Tap the cells it covers, then Create");
    case State::NONE:
      break;
  }
  return {};
}

}  // namespace

void PaintPlacementTool(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const economy::BuildScrollView* tool = scene.PlacementShown();
  if (tool == nullptr) {
    return;
  }
  const float scale = frame.scale;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Starts 90 points down and leaves 20 free at the bottom: at scale 1 a viewport 800 high gives a
  // window 690 high.
  ImGui::SetNextWindowPos(V(viewport->Pos.x + 10.0F * scale, viewport->Pos.y + 90.0F * scale));
  ImGui::SetNextWindowSize(V(TOOL_WIDTH * scale, viewport->Size.y - 110.0F * scale));
  std::optional<std::size_t> chosen;
  bool create = false;
  bool cancel = false;
  bool close = false;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(PANEL_BG));
  if (ImGui::Begin("##placement", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav)) {
    Heading(paint.Text("Placement/Title", "Place a building"));
    if (tool->BuildMode()) {
      ImGui::PushTextWrapPos(0.0F);
      ImGui::TextUnformatted(tool->SelectedBuild() != nullptr ? tool->SelectedBuild()->Name().c_str() : "");
      ImGui::TextUnformatted(StateHint(paint, tool->GetState()).c_str());
      ImGui::PopTextWrapPos();
      if (tool->GetState() == economy::BuildScrollView::State::OBSTACLES) {
        create =
            paint.Button(paint.Text("Placement/Create", "Create"), V(-1.0F, 0.0F), std::string(PLACEMENT_CREATE_KEY));
      }
      cancel =
          paint.Button(paint.Text("Placement/Cancel", "Cancel"), V(-1.0F, 0.0F), std::string(PLACEMENT_CANCEL_KEY));
      ImGui::Separator();
    }
    // The one footer row is for Close, which stays in sight below the list.
    paint.BeginBody("##placementlist", 1);
    ImDrawList* d = ImGui::GetWindowDrawList();
    const float rowHeight = 44.0F * scale;
    const auto& items = tool->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The rows' buttons share one label, so the index on the ID stack is what tells them apart
      // to ImGui.
      ImGui::PushID(static_cast<int>(i));
      // Read before the button, which moves the cursor on; the picture and text are then laid over
      // the row it filled.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      if (paint.Button("##item", V(-1.0F, rowHeight), std::string(PLACEMENT_BUILD_KEY_PREFIX) + std::to_string(i))) {
        chosen = i;
      }
      Picture(d, paint.Art(), items[i].image, V(at.x + rowHeight * 0.5F, at.y + rowHeight * 0.5F), rowHeight * 0.85F);
      d->AddText(V(at.x + rowHeight * 1.1F, at.y + (rowHeight - ImGui::GetFontSize()) * 0.5F), WHITE,
                 items[i].text.c_str());
      ImGui::PopID();
    }
    paint.EndBody("##placementlist");
    close = paint.Button(paint.Text("Placement/Close", "Close"), V(-1.0F, 0.0F), std::string(PLACEMENT_CLOSE_KEY));
    paint.KeepOverlay();
  }
  // ImGui wants End even when Begin returned false, so it stands outside the block.
  ImGui::End();
  ImGui::PopStyleColor();
  if (chosen) {
    actions.ChoosePlacementBuild(*chosen);
  }
  if (create) {
    actions.CreatePlacedBuild();
  }
  if (cancel) {
    actions.CancelPlacement();
  }
  if (close) {
    actions.TogglePlacementTool();
  }
}

}  // namespace quorvale::app
