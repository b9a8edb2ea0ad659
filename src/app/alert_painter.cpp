/*
 * Draws the last of the open dialogs as a centred window over a dimmed scene and passes on the
 * button pressed. Other open dialogs stay undrawn until they are last in the list.
 */
#include "app/icons.h"
#include "app/screen_painters.h"
#include "shell/alert_dialog.h"

namespace quorvale::app {

void PaintAlerts(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const std::vector<const shell::AlertDialog*> open = scene.OpenDialogs();
  if (open.empty()) {
    return;
  }
  paint.TakeEveryTap();
  const shell::AlertDialog& dialog = *open.back();
  Dim("##alertdim");
  // ImGui tells windows apart by name, so the number gives each dialog its own window; the part
  // after ## is not displayed.
  const std::string id = "##alert" + std::to_string(dialog.Id());
  BeginCentred(id.c_str(), ALERT_WIDTH * frame.scale);
  // The title stays above the scrolling text: the corner cross stands on it, outside the body, which would take its
  // taps.
  if (!dialog.Title().empty()) {
    Heading(dialog.Title());
  }
  paint.BeginBody("##alertbody", 1);
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(dialog.Text().c_str());
  ImGui::PopTextWrapPos();
  paint.EndBody("##alertbody");
  // The press runs after the window is closed: it destroys the dialog.
  std::optional<AlertPress> press;
  const float width = ImGui::GetContentRegionAvail().x;
  const bool two = dialog.Btn2Visible();
  // Two buttons share the width less the gap between them: 300 with a gap of 8 gives 146 each.
  const float buttonWidth = two ? (width - ImGui::GetStyle().ItemSpacing.x) * 0.5F : width;
  if (paint.Button(dialog.BtnText(), V(buttonWidth, 0.0F), "alert:0")) {
    press = AlertPress::First;
  }
  if (two) {
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_BLUE);
    if (paint.Button(dialog.Btn2Text(), V(buttonWidth, 0.0F), "alert:1")) {
      press = AlertPress::Second;
    }
    // Outside the press test, because the push above happens whether or not the button is pressed.
    ImGui::PopStyleColor();
  }
  if (dialog.CancelVisible()) {
    // At scale 1 the 32-wide target starts 40 left of the window's right edge, which leaves a
    // margin of 8, the same as at the top.
    const ImVec2 corner{ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 40.0F * frame.scale,
                        ImGui::GetWindowPos().y + 8.0F * frame.scale};
    ImGui::SetCursorScreenPos(corner);
    if (ImGui::InvisibleButton("##cancel", V(32.0F * frame.scale, 32.0F * frame.scale))) {
      press = AlertPress::Cancel;
    }
    paint.KeepTarget("alert:cancel");
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 c{corner.x + 16.0F * frame.scale, corner.y + 16.0F * frame.scale};
    d->AddCircleFilled(c, 15.0F * frame.scale, RED, 16);
    IconCross(d, c, 13.0F * frame.scale, WHITE);
  }
  // Copied while the dialog still exists, so nothing reads `dialog` once the press has destroyed
  // it.
  const uint64_t dialogId = dialog.Id();
  ImGui::End();
  if (press) {
    actions.PressAlert(dialogId, *press);
  }
}

}  // namespace quorvale::app
