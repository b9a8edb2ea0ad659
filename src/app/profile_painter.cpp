/*
 * Paints the player's level badge with its fold-out experience panel, and the window that
 * announces a new level. Both read view objects from the scene and leave changes to the actions: a
 * tap on the badge goes to TapProfile and the Collect button to CloseProfileLevel. The badge needs
 * the menu to show its profile panel and slides with that panel's anchor; the fold-out is placed
 * from the badge's position, so it slides along. The level window depends only on
 * ProfileLevelShown and takes every tap while it is up.
 */
#include <algorithm>
#include <string>

#include "app/art_library.h"
#include "app/screen_painters.h"
#include "progression/profile_level_view.h"
#include "progression/profile_view.h"
#include "shell/hide_menu_ui.h"

namespace quorvale::app {

namespace {

constexpr std::string_view PROFILE_KEY = "hud:profile";
constexpr std::string_view PROFILE_LEVEL_CLOSE_KEY = "profilelevel:close";

// The badge's parts, in interface points before the interface's scale.
constexpr float BADGE_CIRCLE = 58.0F;
constexpr float BADGE_BAR_WIDTH = 170.0F;
constexpr float BADGE_BAR_HEIGHT = 24.0F;
constexpr float BADGE_MARGIN = 16.0F;
// Below the counters' bar, which spans the top of a small window.
constexpr float BADGE_TOP = 84.0F;
constexpr float INFO_HEIGHT = 74.0F;
constexpr float SLOT_SIZE = 132.0F;

const ImU32 BAR_BG = IM_COL32(12, 30, 40, 220);
const ImU32 BAR_FILL = IM_COL32(86, 196, 92, 255);

void Bar(ImDrawList* d, ImVec2 at, ImVec2 size, float fraction, const std::string& text, float scale) {
  const float rounding = size.y * 0.5F;
  d->AddRectFilled(at, V(at.x + size.x, at.y + size.y), BAR_BG, rounding);
  if (fraction > 0.0F) {
    // A fill narrower than the bar's height would lose its round ends, so that height is the least
    // width: 5 percent of a bar 170 by 24 is drawn 24 wide, not 8.5. Zero draws no fill at all.
    d->AddRectFilled(at, V(at.x + std::max(size.y, size.x * fraction), at.y + size.y), BAR_FILL, rounding);
  }
  d->AddRect(at, V(at.x + size.x, at.y + size.y), WHITE, rounding, 0, 2.0F * scale);
  CentredText(d, text, V(at.x + size.x * 0.5F, at.y + size.y * 0.5F), ImGui::GetFontSize(), WHITE);
}

}  // namespace

void PaintProfileBadge(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const shell::HideMenuUi* menu = scene.Menu();
  // The badge comes with the second level, as the counters do.
  if (menu == nullptr || !menu->Visible(shell::MenuElement::ProfilePanel)) {
    return;
  }
  const progression::ProfileView& badge = scene.ProfileBadge();
  const float scale = frame.scale;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float slide = menu->Anchor(shell::MenuElement::ProfilePanel) * scale;
  const ImVec2 at{viewport->Pos.x + BADGE_MARGIN * scale + slide, viewport->Pos.y + BADGE_TOP * scale};
  const float circle = BADGE_CIRCLE * scale;
  const ImVec2 barSize{BADGE_BAR_WIDTH * scale, BADGE_BAR_HEIGHT * scale};
  const ImVec2 size{circle * 0.5F + barSize.x, circle};

  ImGui::SetNextWindowPos(at);
  ImGui::SetNextWindowSize(V(size.x + 4.0F * scale, size.y + 4.0F * scale));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, V(0.0F, 0.0F));
  if (ImGui::Begin("##profilebadge", nullptr, PLAIN_WINDOW | ImGuiWindowFlags_NoBackground)) {
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::InvisibleButton("##profilebutton", size);
    // Must follow the button directly, since it records the last item drawn. The button spans
    // circle and bar, so a tap on either counts.
    paint.KeepTarget(std::string(PROFILE_KEY));
    // The bar starts under the circle, so the circle seems to hold it.
    const ImVec2 barAt{origin.x + circle * 0.5F, origin.y + (circle - barSize.y) * 0.5F};
    Bar(d, barAt, V(barSize.x, barSize.y), badge.BarFraction(), badge.BarText(), scale);
    const ImVec2 centre{origin.x + circle * 0.5F, origin.y + circle * 0.5F};
    d->AddCircleFilled(V(centre.x + 2.0F, centre.y + 3.0F), circle * 0.5F, SHADOW, 32);
    d->AddCircleFilled(centre, circle * 0.5F, BLUE, 32);
    d->AddCircle(centre, circle * 0.5F, WHITE, 32, 3.0F * scale);
    CentredText(d, badge.LevelText(), centre, ImGui::GetFontSize() * 1.6F, WHITE);
    paint.KeepOverlay();
    if (pressed) {
      actions.TapProfile();
    }
  }
  ImGui::End();
  ImGui::PopStyleVar();

  // The limit of 1.2 lets the opening overshoot its full width. A panel not shown counts as fully
  // folded, whatever its scale is.
  const float unfold = badge.PanelShown() ? std::clamp(badge.PanelScale(), 0.0F, 1.2F) : 0.0F;
  if (unfold <= 0.01F) {
    return;
  }
  // The panel unfolds sideways from under the badge, as wide as its longer line.
  ImDrawList* d = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  const float titleSize = ImGui::GetFontSize() * 1.2F;
  const std::string experience =
      paint.Text("ProfileLevel/Experience", "Experience in this level") + ": " + badge.BarText();
  const float pad = 12.0F * scale;
  // Both lines are measured at the size they are drawn in, so the larger title gets its true
  // width. A longest line of 200 with a padding of 12 makes the full width 224, drawn 112 wide
  // when half unfolded.
  const float full = std::max(font->CalcTextSizeA(titleSize, 10000.0F, 0.0F, badge.FullLevelText().c_str()).x,
                              ImGui::CalcTextSize(experience.c_str()).x) +
                     2.0F * pad;
  const UiRect box{at.x, at.y + circle + 8.0F * scale, full * unfold, INFO_HEIGHT * scale};
  Card(d, box, PANEL_BG, 10.0F * scale);
  // The text keeps its place and size while the box grows, so it waits until the box is nearly
  // open, and the clip cuts what still sticks out: at 0.9 a box of full width 224 is 201.6 wide
  // while its text ends at 212.
  if (unfold > 0.8F) {
    d->PushClipRect(V(box.x, box.y), V(box.x + box.width, box.y + box.height), true);
    d->AddText(font, titleSize, V(box.x + pad, box.y + pad * 0.6F), YELLOW, badge.FullLevelText().c_str());
    d->AddText(V(box.x + pad, box.y + box.height - ImGui::GetFontSize() - pad * 0.8F), WHITE, experience.c_str());
    d->PopClipRect();
  }
}

void PaintProfileLevel(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const progression::ProfileLevelView* window = scene.ProfileLevelShown();
  if (window == nullptr) {
    return;
  }
  const float scale = frame.scale;
  paint.TakeEveryTap();
  // Comes before the window so that the dimmed layer lies under it.
  Dim("##profileleveldim");
  BeginCentred("##profilelevel", LEVEL_UP_WIDTH * scale);
  Heading(paint.Text("ProfileLevelUp/Title", "New level!"));

  // The level reached, large, in the badge's circle.
  ImDrawList* d = ImGui::GetWindowDrawList();
  const float circle = 92.0F * scale;
  const float width = ImGui::GetContentRegionAvail().x;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const ImVec2 centre{top.x + width * 0.5F, top.y + circle * 0.5F};
  d->AddCircleFilled(centre, circle * 0.5F, BLUE, 40);
  d->AddCircle(centre, circle * 0.5F, WHITE, 40, 3.5F * scale);
  CentredText(d, std::to_string(window->Level()), centre, ImGui::GetFontSize() * 2.4F, WHITE);
  // Draw list calls do not move ImGui's layout cursor, so this empty item reserves the disc's
  // room; without it the reward line would be laid over the disc.
  ImGui::Dummy(V(width, circle + 6.0F * scale));

  std::string reward = paint.Text("ProfileLevelUp/Reward", "Your reward");
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - ImGui::CalcTextSize(reward.c_str()).x) * 0.5F);
  ImGui::TextUnformatted(reward.c_str());
  ImGui::Spacing();

  std::vector<const progression::ProfileLevelView::Slot*> shown;
  for (const auto& slot : window->Slots()) {
    if (slot.shown) {
      shown.push_back(&slot);
    }
  }
  const float slot = SLOT_SIZE * scale;
  const float gap = 12.0F * scale;
  // There is one gap fewer than there are cards: at scale 1, three cards of 132 with two gaps of
  // 12 take 420. The max keeps an empty list from subtracting 1 from an unsigned 0, which would
  // wrap to a huge number.
  const float row =
      static_cast<float>(shown.size()) * slot + static_cast<float>(std::max<std::size_t>(shown.size(), 1) - 1) * gap;
  const ImVec2 rowAt = ImGui::GetCursorScreenPos();
  float x = rowAt.x + (width - row) * 0.5F;
  const float textSize = ImGui::GetFontSize();
  for (const auto* entry : shown) {
    const UiRect card{x, rowAt.y, slot, slot};
    Card(d, card, entry->unlocked ? TITLE_BG : ROW_BG, 12.0F * scale);
    // Only unlocked cards can carry the tag, and they share one text, as it belongs to the window
    // and not to the slot.
    const bool top = entry->unlocked && window->TopTextVisible();
    // The lab's level sits in a tag at the top of its card, the picture a little lower under it.
    Picture(d, paint.Art(), entry->picture, V(card.CentreX(), card.y + slot * (top ? 0.47F : 0.42F)),
            slot * (top ? 0.44F : 0.56F));
    // A slot that is not an unlock reads as a gain: "50" becomes "+50".
    const std::string text = entry->unlocked ? entry->text : "+" + entry->text;
    CentredText(d, text, V(card.CentreX(), card.y + slot - textSize * 0.95F), textSize * 1.15F, WHITE);
    if (top) {
      const ImVec2 extent = ImGui::CalcTextSize(window->TopText().c_str());
      const ImVec2 tag{card.CentreX(), card.y + textSize * 0.85F};
      d->AddRectFilled(V(tag.x - extent.x * 0.5F - 8.0F * scale, tag.y - extent.y * 0.5F - 2.0F * scale),
                       V(tag.x + extent.x * 0.5F + 8.0F * scale, tag.y + extent.y * 0.5F + 2.0F * scale), PANEL_INK,
                       extent.y);
      CentredText(d, window->TopText(), tag, textSize, WHITE);
    }
    x += slot + gap;
  }
  ImGui::Dummy(V(width, slot + 14.0F * scale));

  const bool close =
      paint.Button(paint.Text("ProfileLevelUp/Take", "Collect"), V(-1.0F, 0.0F), std::string(PROFILE_LEVEL_CLOSE_KEY));
  ImGui::End();
  // Reported after End, so the window is complete before the action can change the view.
  if (close) {
    actions.CloseProfileLevel();
  }
}

}  // namespace quorvale::app
