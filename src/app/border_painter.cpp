#include <cmath>
#include <numbers>

#include "app/screen_painters.h"
#include "routes/border_resources_controller.h"

namespace quorvale::app {

void PaintBorderPointers(PaintContext& paint, const ScreenFrame& frame) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  const float breathe = 1.0F + 0.12F * std::sin(static_cast<float>(paint.Time()) * 5.0F);
  for (const BorderPointerFrame& entry : frame.borderPointers) {
    const routes::BorderResourceView& pointer = *entry.view;
    const ImVec2 c{entry.rect.CentreX(), entry.rect.CentreY()};
    const float r = entry.rect.width * 0.5F * pointer.Scale();
    // The arrow's turn is counted from up, anticlockwise on a screen whose y grows upwards; the window's grows down.
    const float turn = pointer.ArrowDegrees() * std::numbers::pi_v<float> / 180.0F;
    const ImVec2 dir{-std::sin(turn), -std::cos(turn)};
    const ImVec2 side{-dir.y, dir.x};
    const ImVec2 tip{c.x + dir.x * r * 1.45F, c.y + dir.y * r * 1.45F};
    const ImVec2 base{c.x + dir.x * r * 0.8F, c.y + dir.y * r * 0.8F};
    const float half = r * 0.45F;
    d->AddTriangleFilled(tip, V(base.x + side.x * half, base.y + side.y * half),
                         V(base.x - side.x * half, base.y - side.y * half), ORANGE);
    d->AddCircleFilled(V(c.x + 1.5F, c.y + 2.0F), r, SHADOW, 32);
    d->AddCircleFilled(c, r, PANEL_BG, 32);
    d->AddCircle(c, r, ORANGE, 32, 2.5F * frame.scale);
    Picture(d, paint.Art(), pointer.Picture(), c, r * 1.3F);
    if (pointer.CircleScale() > 0) {
      // The quest's guiding circle, breathing as the ones on the panels do.
      const float radius = r * 1.25F * breathe;
      d->AddCircle(c, radius, WithAlpha(GREEN, 0.45F), 32, 5.0F * frame.scale);
      d->AddCircle(c, radius, GREEN, 32, 2.0F * frame.scale);
    }
  }
}

}  // namespace quorvale::app
