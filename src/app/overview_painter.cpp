/*
 * Draws the overview map's boxes in list order, later ones over earlier ones, on ImGui's
 * background list, which lies behind every ImGui window.
 */
#include "app/screen_painters.h"

namespace quorvale::app {

void PaintOverviewMap(const std::vector<OverviewItem>& items) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  for (const OverviewItem& item : items) {
    const ImU32 colour = IM_COL32(item.color.r, item.color.g, item.color.b, item.color.a);
    const ImVec2 from{item.rect.x, item.rect.y};
    const ImVec2 to{item.rect.x + item.rect.width, item.rect.y + item.rect.height};
    if (item.kind == OverviewItem::Kind::Fill) {
      d->AddRectFilled(from, to, colour);
    } else {
      d->AddRect(from, to, colour, 0.0F, 0, 2.0F);
    }
  }
}

}  // namespace quorvale::app
