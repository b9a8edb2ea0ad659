#include "app/screen_painters.h"

namespace quorvale::app {

void PaintShopNotice(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  // No vehicles are sold yet: a tap that would open the shop says where vehicles come from instead.
  if (!scene.ShopNoticeOpen()) {
    return;
  }
  paint.TakeEveryTap();
  Dim("##laterdim");
  BeginCentred("##later", SHOP_NOTICE_WIDTH * frame.scale);
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(
      paint.Text("Shop/Closed", "The shop is not open yet. New vehicles come from the garage's level-ups.").c_str());
  ImGui::PopTextWrapPos();
  const bool close = paint.Button(paint.Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "shop:close");
  ImGui::End();
  if (close) {
    actions.CloseShopNotice();
  }
}

}  // namespace quorvale::app
