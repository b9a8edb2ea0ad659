/*
 * Paints the quest list down the left side and the guiding circles over resource icons.
 * PaintQuests walks the shown cards and then the closing ones, and the height each Card call
 * returns places the next card. A card large enough to see is an ImGui window of its own, holding
 * a portrait, a text panel whose width follows the card's unfolding, and two invisible buttons
 * that report taps by index. The circles are separate from that list: they go on the frame's
 * building panels, at the items CircleShown picks.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "app/icons.h"
#include "app/screen_painters.h"
#include "economy/build.h"
#include "economy/build_resources_item.h"
#include "economy/resource.h"
#include "platform/localization.h"
#include "progression/quest_view.h"
#include "progression/quests_controller.h"
#include "shell/hide_menu_ui.h"

namespace quorvale::app {

namespace {

constexpr float PORTRAIT_RADIUS = 26.0F;
constexpr float TEXT_WIDTH = 300.0F;
constexpr float LIST_TOP = 140.0F;
constexpr float LIST_LEFT = 14.0F;
constexpr float CARD_GAP = 12.0F;

inline const ImU32 BOSS_FACE = IM_COL32(236, 180, 132, 255);
inline const ImU32 BOSS_CAP = IM_COL32(70, 76, 96, 255);
inline const ImU32 DARK = IM_COL32(30, 40, 48, 255);

// The main line's guide: a round-headed robot with an antenna.
void Robot(ImDrawList* d, ImVec2 c, float r) {
  // The parts are fractions of r around c, and later shapes cover earlier ones: the visor over the
  // head, the eyes over the visor.
  d->AddLine(V(c.x, c.y - r * 0.55F), V(c.x, c.y - r * 0.85F), WHITE, r * 0.08F);
  d->AddCircleFilled(V(c.x, c.y - r * 0.88F), r * 0.1F, YELLOW, 12);
  d->AddRectFilled(V(c.x - r * 0.55F, c.y - r * 0.55F), V(c.x + r * 0.55F, c.y + r * 0.35F), WHITE, r * 0.25F);
  d->AddRectFilled(V(c.x - r * 0.45F, c.y - r * 0.4F), V(c.x + r * 0.45F, c.y + r * 0.1F), DARK, r * 0.15F);
  d->AddCircleFilled(V(c.x - r * 0.2F, c.y - r * 0.15F), r * 0.11F, YELLOW, 12);
  d->AddCircleFilled(V(c.x + r * 0.2F, c.y - r * 0.15F), r * 0.11F, YELLOW, 12);
  d->AddRectFilled(V(c.x - r * 0.35F, c.y + r * 0.4F), V(c.x + r * 0.35F, c.y + r * 0.7F), WHITE, r * 0.1F);
}

// The colony's boss, who sets the long-term goals: a face under a peaked cap.
void Boss(ImDrawList* d, ImVec2 c, float r) {
  d->AddCircleFilled(V(c.x, c.y + r * 0.1F), r * 0.55F, BOSS_FACE, 24);
  // Drawn after the face so that the cap hides its top.
  d->AddRectFilled(V(c.x - r * 0.6F, c.y - r * 0.55F), V(c.x + r * 0.6F, c.y - r * 0.25F), BOSS_CAP, r * 0.2F);
  d->AddRectFilled(V(c.x - r * 0.75F, c.y - r * 0.3F), V(c.x + r * 0.2F, c.y - r * 0.2F), BOSS_CAP);
  d->AddCircleFilled(V(c.x - r * 0.2F, c.y + r * 0.02F), r * 0.07F, DARK, 10);
  d->AddCircleFilled(V(c.x + r * 0.2F, c.y + r * 0.02F), r * 0.07F, DARK, 10);
  d->AddLine(V(c.x - r * 0.25F, c.y + r * 0.32F), V(c.x + r * 0.25F, c.y + r * 0.32F), DARK, r * 0.09F);
}

// One card: the portrait in its disc, the text panel unfolding to its right, and the target button on the disc's
// edge. Returns the height it takes in the list.
float Card(PaintContext& paint, SceneActions& actions, const progression::QuestView& card, ImVec2 at, float scale,
           int index) {
  const float s = std::max(card.Scale(), 0.0F);
  const float r = PORTRAIT_RADIUS * scale;
  const float height = 2.0F * r + CARD_GAP * scale;
  // A card this small gets no window, yet still returns its sliver of height so that the list does
  // not jump.
  if (s <= 0.01F) {
    return height * s;
  }
  const float full = card.FullVisible() ? std::max(card.FullScale(), 0.0F) : 0.0F;
  const float textWidth = TEXT_WIDTH * scale * full;
  // The panel is as tall as the whole text wrapped at its open width, so that it never clips a line.
  const float pad = 6.0F * scale;
  const float labelSize = ImGui::GetFontSize() * 0.72F;
  const float textSize = ImGui::GetFontSize() * 0.8F;
  // Wrapped at the open width, not the current one, so the lines do not break anew while the panel
  // unfolds. At scale 1 that is 300 less 26 less 12, or 262.
  const float wrap = TEXT_WIDTH * scale - r - 2.0F * pad;
  const std::string label = paint.Text(
      card.IsGlobal() ? progression::QuestsController::TERM_GOAL : progression::QuestsController::TERM_MAIN, "");
  const std::string text = paint.Localization().Get(card.Text());
  const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(textSize, 100000.0F, wrap, text.c_str());
  const float panelHeight = std::max(2.0F * r * 0.85F, labelSize + extent.y + 2.0F * pad);
  const float boxHeight = std::max(2.0F * r * s, full > 0.0F ? panelHeight : 0.0F);
  // The window is only a little wider than what shows, so a folded card covers little of the
  // scene: at scale 1 it is 60 wide folded and 360 open.
  const float width = 2.0F * r * s + textWidth + 8.0F * scale;
  // ImGui tells windows apart by name, so the index must differ for each card in a frame, or two
  // cards would share one window.
  const std::string id = "##quest" + std::to_string(index);
  ImGui::SetNextWindowPos(at);
  ImGui::SetNextWindowSize(V(width, boxHeight + 4.0F * scale));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, V(0.0F, 0.0F));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
  // Auto resizing is taken out because the size set above must hold.
  if (ImGui::Begin(id.c_str(), nullptr, PLAIN_WINDOW & ~ImGuiWindowFlags_AlwaysAutoResize)) {
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 c{at.x + r * s, at.y + r * s};
    const float rr = r * s;
    if (textWidth > 1.0F) {
      // The text panel grows out from behind the portrait.
      const ImVec2 min{c.x, at.y + r * 0.15F};
      const ImVec2 max{c.x + rr + textWidth, min.y + panelHeight};
      d->AddRectFilled(V(min.x + 2.0F, min.y + 3.0F), V(max.x + 2.0F, max.y + 3.0F), SHADOW, r * 0.4F);
      d->AddRectFilled(min, max, PANEL_BG, r * 0.4F);
      // The text waits until the panel is almost open, since its wrap width does not follow the
      // unfolding.
      if (full > 0.9F) {
        const float left = c.x + rr + pad;
        d->PushClipRect(min, max, true);
        d->AddText(ImGui::GetFont(), labelSize, V(left, min.y + pad * 0.6F), card.IsGlobal() ? ORANGE : YELLOW,
                   label.c_str());
        d->AddText(ImGui::GetFont(), textSize, V(left, min.y + pad * 0.6F + labelSize), WHITE, text.c_str(), nullptr,
                   wrap);
        d->PopClipRect();
      }
    }
    d->AddCircleFilled(V(c.x + 2.0F, c.y + 3.0F), rr, SHADOW, 32);
    d->AddCircleFilled(c, rr, card.IsGlobal() ? ORANGE : BLUE, 32);
    d->AddCircle(c, rr, WHITE, 32, 2.5F * scale * s);
    if (card.IsGlobal()) {
      Boss(d, c, rr);
    } else {
      // The antenna's tip reaches 0.98 of the robot's radius, so the robot is drawn at 0.9 to stay
      // well inside the disc.
      Robot(d, c, rr * 0.9F);
    }
    // The target button shows where to go. It comes first so that it, not the card under it, takes its taps.
    const float br = rr * 0.36F;
    const ImVec2 b{c.x + rr * 0.72F, c.y + rr * 0.72F};
    d->AddCircleFilled(b, br, GREEN, 20);
    d->AddCircle(b, br, WHITE, 20, 1.5F * scale);
    IconCompass(d, b, br * 0.8F, WHITE);
    ImGui::SetCursorScreenPos(V(b.x - br, b.y - br));
    // The button comes first in the condition, so a closing card still submits the item that
    // KeepTarget records, but a tap on it does nothing.
    if (ImGui::InvisibleButton((id + "target").c_str(), V(2.0F * br, 2.0F * br)) && !card.Closing()) {
      actions.TapQuestTarget(static_cast<std::size_t>(index));
    }
    paint.KeepTarget("quest:target:" + std::to_string(index));
    // The card itself: a tap unfolds its text.
    ImGui::SetCursorScreenPos(V(c.x - rr, c.y - rr));
    if (ImGui::InvisibleButton((id + "card").c_str(), V(2.0F * rr, 2.0F * rr)) && !card.Closing()) {
      actions.TapQuest(static_cast<std::size_t>(index));
    }
    paint.KeepTarget("quest:" + std::to_string(index));
    paint.KeepOverlay();
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  // At half its scale, a folded card takes 32 of its 64 points. The cap at 1 keeps an overshooting
  // scale from enlarging a box height that already grew with it.
  return (std::max(height, boxHeight + CARD_GAP * scale)) * std::min(s, 1.0F);
}

}  // namespace

void PaintQuests(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const progression::QuestsController& quests = scene.Quests();
  const shell::HideMenuUi* menu = scene.Menu();
  const float slide = menu != nullptr ? menu->Anchor(shell::MenuElement::QuestsPanel) : 0.0F;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImVec2 at{viewport->Pos.x + (LIST_LEFT + slide) * frame.scale, viewport->Pos.y + LIST_TOP * frame.scale};
  int index = 0;
  for (const progression::QuestView* card : quests.ShownCards()) {
    at.y += Card(paint, actions, *card, at, frame.scale, index);
    ++index;
  }
  // A card on its way out shrinks where the list ends; it takes no taps.
  for (const auto& card : quests.ClosingViews()) {
    // The count goes on from the shown cards, so closing ones get window names of their own and do
    // not shift the indices the actions receive.
    at.y += Card(paint, actions, *card, at, frame.scale, index);
    ++index;
  }

  // The guiding circles on the building panels' resource icons.
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  const float unit = PanelUnit(frame.scale);
  // Swings between 0.88 and 1.12, a radius of 6.6 to 8.4 units, about every 1.3 seconds.
  const float breathe = 1.0F + 0.12F * std::sin(static_cast<float>(paint.Time()) * 5.0F);
  for (const PanelFrame& panel : frame.panels) {
    for (const auto& [item, rect] : panel.items) {
      const economy::Resource* resource = item->GetResource();
      if (resource == nullptr || !quests.CircleShown(panel.build->Name(), resource->Name(), resource->InResource())) {
        continue;
      }
      const ImVec2 c{rect.CentreX(), rect.y + 7.0F * unit};
      const float radius = 7.5F * unit * breathe;
      // A wide faint ring under a thin full one gives the circle a soft glow.
      d->AddCircle(c, radius, WithAlpha(GREEN, 0.45F), 32, 4.0F * unit);
      d->AddCircle(c, radius, GREEN, 32, 1.8F * unit);
    }
  }
}

}  // namespace quorvale::app
