/*
 * Draws the toasts as rounded boxes on the foreground draw list, above the ImGui windows. Toasts
 * at the same position are stacked in list order.
 */
#include "app/screen_layout.h"
#include "app/screen_painters.h"

namespace quorvale::app {

void PaintToasts(PaintContext& paint, const SceneView& scene, const ScreenFrame& frame) {
  const auto& toasts = scene.Toasts();
  if (toasts.empty()) {
    return;
  }
  ImDrawList* d = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float size = 22.0F * frame.scale;
  const float pad = 14.0F * frame.scale;
  // The height already used at each position, indexed by the enum's value, which therefore has to
  // stay within 0 to 2.
  float stack[3] = {0.0F, 0.0F, 0.0F};
  for (const auto& toast : toasts) {
    const float alpha = ToastAlpha(paint.Time(), toast.expiresAt);
    // A faded toast is skipped before it takes a slot, so the later ones close up.
    if (alpha <= 0.0F) {
      continue;
    }
    const ImVec2 extent = font->CalcTextSizeA(size, 10000.0F, viewport->Size.x * 0.7F, toast.text.c_str());
    const auto slot = static_cast<std::size_t>(toast.position);
    float y = 0.0F;
    switch (toast.position) {
      case services::ToastPosition::Top:
        y = viewport->Size.y * 0.16F + stack[slot];
        break;
      case services::ToastPosition::Center:
        y = viewport->Size.y * 0.45F + stack[slot];
        break;
      case services::ToastPosition::Bottom:
        // Bottom toasts pile upwards, the other two positions downwards.
        y = viewport->Size.y * 0.72F - stack[slot];
        break;
    }
    // The box is 1.2 pads taller than its text, so 1.3 pads stay free between stacked toasts of
    // equal height.
    stack[slot] += extent.y + pad * 2.5F;
    const float x = viewport->Size.x * 0.5F - extent.x * 0.5F;
    d->AddRectFilled(V(x - pad, y - pad * 0.6F), V(x + extent.x + pad, y + extent.y + pad * 0.6F),
                     WithAlpha(TOAST_BG, alpha), (extent.y + pad) * 0.5F);
    d->AddText(font, size, V(x, y), WithAlpha(WHITE, alpha), toast.text.c_str(), nullptr, viewport->Size.x * 0.7F);
  }
}

}  // namespace quorvale::app
