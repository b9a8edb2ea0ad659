#include "app/screen_painters.h"
#include "economy/level_build.h"
#include "platform/localization.h"

namespace quorvale::app {

void PaintLevelUp(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const economy::LevelBuild* build = scene.LevelUpShown();
  if (build == nullptr) {
    return;
  }
  paint.TakeEveryTap();
  Dim("##levelupdim");
  BeginCentred("##levelup", LEVEL_UP_WIDTH * frame.scale);
  Heading(paint.Localization().Get(build->Title()));
  // "{0} {1}": the level's number, then the word.
  const std::string word = paint.Text("level", "level");
  const std::string levels =
      std::to_string(build->Level() - 1) + " " + word + "  >  " + std::to_string(build->Level()) + " " + word;
  ImGui::TextUnformatted(levels.c_str());
  ImGui::Spacing();
  const bool close = paint.Button(paint.Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "levelup:close");
  ImGui::End();
  if (close) {
    actions.CloseLevelUp();
  }
}

}  // namespace quorvale::app
