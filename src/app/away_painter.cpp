/*
 * Draws the away window over a dimmed scene while the scene has one to show, with its texts read
 * from the view. A press on the close button is only noted while drawing and reaches the actions
 * once the ImGui window has ended.
 */
#include <string>

#include "app/palette.h"
#include "app/screen_painters.h"
#include "progression/away_view.h"

namespace quorvale::app {

namespace {

constexpr float AWAY_WIDTH = 560.0F;

// A wrap position of 0 wraps at the window's right edge. Empty text adds no blank line, and a null
// colour keeps the current style's.
void Wrapped(const std::string& text, const ImVec4* colour = nullptr) {
  if (text.empty()) {
    return;
  }
  if (colour != nullptr) {
    ImGui::PushStyleColor(ImGuiCol_Text, *colour);
  }
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  if (colour != nullptr) {
    ImGui::PopStyleColor();
  }
}

}  // namespace

void PaintAway(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const progression::AwayView* window = scene.AwayShown();
  if (window == nullptr) {
    return;
  }
  paint.TakeEveryTap();
  Dim("##awaydim");
  BeginCentred("##away", AWAY_WIDTH * frame.scale);
  Heading(window->Title());
  const ImVec4 highlight = ImGui::ColorConvertU32ToFloat4(YELLOW);
  Wrapped(window->TimeLine(), &highlight);
  ImGui::Spacing();
  ImGui::Separator();
  for (const std::string& line : window->RouteLines()) {
    ImGui::Bullet();
    ImGui::SameLine();
    Wrapped(line);
  }
  ImGui::Separator();
  ImGui::Spacing();
  Wrapped(window->ReadyLine());
  Wrapped(window->ColonistsLine());
  ImGui::Spacing();
  const bool close = paint.Button(window->CloseLabel(), V(-1.0F, 0.0F), std::string(AWAY_CLOSE_KEY));
  ImGui::End();
  // Comes after the last read of window, so nothing above relies on the view outliving this call.
  if (close) {
    actions.CloseAway();
  }
}

}  // namespace quorvale::app
