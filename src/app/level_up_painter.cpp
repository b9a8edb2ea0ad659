/*
 * Draws the level-up window and the star effect on the map with Dear ImGui, anew for each frame.
 * PaintLevelUp darkens the map, lays an invisible full-screen button over it, then draws the top
 * and bottom panels above that. The bottom panel picks one of the pages, and a press travels back
 * up as a small value instead of acting at once. Only after all drawing is done does PaintLevelUp
 * hand that press to the scene's actions. The order of the calls matters, since each window is
 * raised to the front as it begins.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "app/icons.h"
#include "app/screen_painters.h"
#include "platform/localization.h"
#include "progression/level_up_window.h"
#include "routes/harvest.h"
#include "routes/harvest_choose_item.h"

namespace quorvale::app {

namespace {

using Page = progression::LevelUpWindow::Page;

enum class Press { None, Close, Outside, Back, Vehicle, Tier };

// What was pressed in this frame, passed up from the pages to PaintLevelUp. `index` has a meaning
// only for Vehicle and Tier, where it is the position in the window's list of items; the other
// kinds leave it at 0.
struct Pressed {
  Press press = Press::None;
  std::size_t index = 0;
};

// The panels stand off the screen's edges by the window's slide offsets, which are authored in reference points.
float Margin(float s) {
  return 14.0F * s;
}

// A window placed by its pivot, sized by its content, on top of what was drawn before it.
void BeginPanel(const char* id, ImVec2 at, ImVec2 pivot, float width) {
  ImGui::SetNextWindowPos(at, ImGuiCond_Always, pivot);
  // Equal minimum and maximum widths fix the width, while the height may follow the content up to
  // the height of the screen.
  ImGui::SetNextWindowSizeConstraints(V(width, 0.0F), V(width, ImGui::GetMainViewport()->Size.y));
  ImGui::Begin(id, nullptr, PLAIN_WINDOW);
  // Raised on each frame, so panels stack in the order they are begun. A panel begun before the
  // invisible full-screen window would end up beneath it and get no taps.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
}

// A line of text centred in the window's width.
void CentredLine(const std::string& text, ImU32 colour = WHITE) {
  const float width = ImGui::CalcTextSize(text.c_str()).x;
  // Text wider than the window would give a negative start, so the left padding is the least
  // allowed. In a window 400 wide, a text of 100 starts at 150, and one of 500 starts at the
  // padding.
  ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) * 0.5F));
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colour));
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
}

// A row of resource pictures, each with its amount under it (none for a zero amount), centred.
void ResourceRow(PaintContext& paint, const std::vector<progression::LevelUpResourceItem>& items, float s) {
  if (items.empty()) {
    return;
  }
  const float cell = 64.0F * s;
  const float width = cell * static_cast<float>(items.size());
  ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) * 0.5F));
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  // Shapes added to the draw list take no room in the layout. The dummy item reserves the row's
  // space, so the next widget lands below it; the corner has to be read first because the dummy
  // moves the cursor.
  ImGui::Dummy(V(width, cell));
  ImDrawList* d = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float left = corner.x + cell * static_cast<float>(i);
    // The picture sits a little above the middle of its cell to leave room for the amount. At
    // scale 1 the cell is 64, the disc's centre is about 26 down and the amount about 56 down.
    const ImVec2 centre{left + cell * 0.5F, corner.y + cell * 0.4F};
    d->AddCircleFilled(centre, cell * 0.36F, FRAME_BG, 24);
    Picture(d, paint.Art(), items[i].sprite, centre, cell * 0.52F);
    if (items[i].count > 0) {
      CentredText(d, std::to_string(items[i].count), V(centre.x, corner.y + cell * 0.88F), 17.0F * s, YELLOW);
    }
  }
}

// The title, the levels with the arrow between them.
void TopPanel(const progression::LevelUpWindow& window, const ScreenFrame& frame) {
  const float s = frame.scale;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The panel hangs by its top middle. A positive offset lifts it towards and past the upper edge,
  // and an offset of 0 leaves it one margin below that edge.
  const ImVec2 at{viewport->Pos.x + viewport->Size.x * 0.5F, viewport->Pos.y + Margin(s) - window.TopOffset() * s};
  BeginPanel("##leveluptop", at, V(0.5F, 0.0F), LEVEL_UP_WIDTH * s);
  // The scale also affects CalcTextSize, so CentredLine measures the title at the size it is
  // drawn. It is set back to 1 before the levels are laid out.
  ImGui::SetWindowFontScale(1.35F);
  CentredLine(window.TitleText(), YELLOW);
  ImGui::SetWindowFontScale(1.0F);
  ImGui::Spacing();
  if (window.LevelArrowVisible()) {
    const std::string& before = window.PreviousLevelText();
    const std::string& after = window.NewLevelText();
    const float gap = 44.0F * s;
    // Both texts and the gap are measured as one piece, so the whole group is centred and not
    // either level alone.
    const float width = ImGui::CalcTextSize(before.c_str()).x + gap + ImGui::CalcTextSize(after.c_str()).x;
    ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) * 0.5F));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(IM_COL32(200, 214, 220, 255)));
    ImGui::TextUnformatted(before.c_str());
    ImGui::PopStyleColor();
    ImGui::SameLine(0.0F, gap);
    // After SameLine the cursor stands where the new level will begin. It is read before that text
    // is drawn, and the arrow is placed backwards from it into the gap.
    const ImVec2 next = ImGui::GetCursorScreenPos();
    const float line = ImGui::GetTextLineHeight();
    // The arrow points from the old level to the new one.
    const ImVec2 tip{next.x - gap * 0.25F, next.y + line * 0.5F};
    ImDrawList* d = ImGui::GetWindowDrawList();
    // The shaft stops short of the tip so that its blunt end stays hidden inside the head. At
    // scale 1, with a gap of 44, the tip is 11 before the new level, the shaft runs from 33 to 15
    // before it, and the back of the head is at 20.
    d->AddLine(V(tip.x - gap * 0.5F, tip.y), V(tip.x - 4.0F * s, tip.y), GREEN, 3.0F * s);
    d->AddTriangleFilled(V(tip.x, tip.y), V(tip.x - 9.0F * s, tip.y - 7.0F * s), V(tip.x - 9.0F * s, tip.y + 7.0F * s),
                         GREEN);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GREEN));
    ImGui::TextUnformatted(after.c_str());
    ImGui::PopStyleColor();
  } else {
    CentredLine(window.NewLevelText(), GREEN);
  }
  ImGui::End();
}

// The level-up page: what the level brought and what the next one needs.
void LevelUpPage(PaintContext& paint, const progression::LevelUpWindow& window, float s) {
  // A description marked visible but holding neither text nor picture is skipped, so it leaves no
  // blank row.
  if (window.DescriptionVisible() && (!window.DescriptionText().empty() || !window.DescriptionSprite().empty())) {
    const float picture = window.DescriptionSprite().empty() ? 0.0F : 44.0F * s;
    ImGui::SetWindowFontScale(1.2F);
    const float text = ImGui::CalcTextSize(window.DescriptionText().c_str()).x;
    // The gap belongs to the picture: without one, both are 0 and the text is centred by itself.
    const float gap = picture > 0.0F ? 10.0F * s : 0.0F;
    const float width = picture + gap + text;
    ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) * 0.5F));
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const float height = std::max(picture, ImGui::GetTextLineHeight());
    ImGui::Dummy(V(width, height));
    ImDrawList* d = ImGui::GetWindowDrawList();
    if (picture > 0.0F) {
      Picture(d, paint.Art(), window.DescriptionSprite(), V(corner.x + picture * 0.5F, corner.y + height * 0.5F),
              picture);
    }
    // Drawn while the larger font scale still holds, because the width and height above were
    // measured with it. Resetting the scale earlier would leave the text smaller than its reserved
    // place.
    d->AddText(V(corner.x + picture + gap, corner.y + (height - ImGui::GetTextLineHeight()) * 0.5F), WHITE,
               window.DescriptionText().c_str());
    ImGui::SetWindowFontScale(1.0F);
    ImGui::Spacing();
  }
  if (window.RequirementVisible()) {
    CentredLine(window.RequirementText());
    ResourceRow(paint, window.Requirements(), s);
  }
  if (!window.NewResourceText().empty()) {
    CentredLine(window.NewResourceText());
    ResourceRow(paint, window.NewResources(), s);
  }
}

// A card of the garage's choice, pressed as a whole; its face is drawn over the button by `draw`.
template <typename DrawFace>
bool ChoiceCard(PaintContext& paint, const std::string& key, ImVec2 size, bool inactive, DrawFace draw) {
  // The cards share the label "##card", so the key goes on the ID stack to tell them apart;
  // otherwise their ImGui IDs would clash.
  ImGui::PushID(key.c_str());
  ImGui::PushStyleColor(ImGuiCol_Button, inactive ? IM_COL32(60, 70, 76, 220) : IM_COL32(255, 255, 255, 40));
  // An inactive card has the same colour hovered as at rest, so it does not seem to respond to the
  // pointer. Its press is still returned to the caller.
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, inactive ? IM_COL32(60, 70, 76, 220) : IM_COL32(255, 255, 255, 70));
  // Kept from before the button, which moves the cursor on. The face is drawn after the button
  // because a draw list paints in call order, and the button's background would otherwise cover
  // it.
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const bool pressed = paint.Button("##card", size, key);
  ImGui::PopStyleColor(2);
  ImGui::PopID();
  draw(ImGui::GetWindowDrawList(), corner, size);
  return pressed;
}

// Gives the x at which a row of cards starts so that the row is centred, never left of the
// padding. Three cards of 150 with a spacing of 8 take 466, so in a window of 720 they start at
// 127.
float CardsLeft(std::size_t count, float cardWidth) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The test for an empty row keeps the unsigned `count - 1` from wrapping round to a huge number.
  const float width = static_cast<float>(count) * cardWidth + static_cast<float>(count > 0 ? count - 1 : 0) * spacing;
  return std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) * 0.5F);
}

// How many of these the player owns, in the card's corner.
void OwnedBadge(ImDrawList* d, const std::string& count, ImVec2 corner, ImVec2 size, float s) {
  // Placed by its distance from the right edge, so it fits cards of different widths. At scale 1
  // on a card 150 wide the centre is at 128, and the radius of 14 leaves 8 free beside it.
  const ImVec2 badge{corner.x + size.x - 22.0F * s, corner.y + 18.0F * s};
  d->AddCircleFilled(badge, 14.0F * s, BLUE, 20);
  CentredText(d, count, badge, 15.0F * s, WHITE);
}

// Uses the top left corner, opposite the owned badge, so both can show on one card.
void LockMark(ImDrawList* d, ImVec2 corner, float s) {
  const ImVec2 lock{corner.x + 18.0F * s, corner.y + 18.0F * s};
  d->AddCircleFilled(lock, 13.0F * s, GREY, 20);
  IconLock(d, lock, 9.0F * s, WHITE);
}

// Lays the garage's vehicles out in one row and returns the card pressed in this frame, or
// Press::None. The index follows the order of VehicleItems, which is also the number in the card's
// key.
Pressed VehiclePage(PaintContext& paint, const progression::LevelUpWindow& window, float s) {
  Pressed pressed;
  CentredLine(paint.Text("LevelUp/ChooseVehicle", "Pick the vehicle the garage builds next"));
  ImGui::Spacing();
  const auto& items = window.VehicleItems();
  const ImVec2 size{150.0F * s, 176.0F * s};
  ImGui::SetCursorPosX(CardsLeft(items.size(), size.x));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const routes::HarvestChooseItem& item = *items[i];
    if (i > 0) {
      ImGui::SameLine();
    }
    const bool inactive = item.Inactive();
    if (ChoiceCard(
            paint, "levelup:vehicle:" + std::to_string(i), size, inactive, [&](ImDrawList* d, ImVec2 c, ImVec2 sz) {
              const ImU32 tint = inactive ? IM_COL32(150, 150, 150, 200) : WHITE;
              Picture(d, paint.Art(), item.Sprite(), V(c.x + sz.x * 0.5F, c.y + sz.y * 0.36F), sz.x * 0.62F, tint);
              CentredText(d, item.TitleText(), V(c.x + sz.x * 0.5F, c.y + sz.y * 0.7F), 16.0F * s,
                          inactive ? GREY : WHITE);
              // What it carries, a few small pictures along the bottom.
              const std::size_t shown = std::min<std::size_t>(item.Resources().size(), 5);
              const float icon = 22.0F * s;
              // Centres however many pictures are shown. At scale 1 three of them take 66 of the
              // card's 150 and start 42 in; the limit of five takes 110, so the row stays inside
              // the card.
              const float left = c.x + (sz.x - icon * static_cast<float>(shown)) * 0.5F;
              for (std::size_t r = 0; r < shown; ++r) {
                Picture(d, paint.Art(), item.Resources()[r].sprite,
                        V(left + icon * (static_cast<float>(r) + 0.5F), c.y + sz.y * 0.88F), icon * 0.9F, tint);
              }
              OwnedBadge(d, item.CountText(), c, sz, s);
              if (inactive) {
                LockMark(d, c, s);
              }
            })) {
      // Only noted here, because acting now could change the items while the loop still walks over
      // them.
      pressed = {Press::Vehicle, i};
    }
  }
  return pressed;
}

// Works like VehiclePage, with taller cards that also carry a level and a price. The heading is
// left out when the window has no harvest for the tiers.
Pressed TierPage(PaintContext& paint, const progression::LevelUpWindow& window, float s) {
  Pressed pressed;
  if (const routes::Harvest* harvest = window.TierHarvest(); harvest != nullptr) {
    CentredLine(paint.Localization().Get(harvest->Title()), YELLOW);
  }
  ImGui::Spacing();
  const auto& items = window.TierItems();
  const ImVec2 size{156.0F * s, 226.0F * s};
  ImGui::SetCursorPosX(CardsLeft(items.size(), size.x));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const routes::HarvestChooseTierItem& item = *items[i];
    if (i > 0) {
      ImGui::SameLine();
    }
    const bool inactive = item.Inactive();
    if (ChoiceCard(paint, "levelup:tier:" + std::to_string(i), size, inactive, [&](ImDrawList* d, ImVec2 c, ImVec2 sz) {
          const ImU32 tint = inactive ? IM_COL32(150, 150, 150, 200) : WHITE;
          const float x = c.x + sz.x * 0.5F;
          // The badges take the top corners; the tier's name goes under them.
          const std::string name = paint.Text("HarvestTier/" + item.TierName(), item.TierName());
          CentredText(d, name, V(x, c.y + 46.0F * s), 15.0F * s, inactive ? GREY : YELLOW);
          Picture(d, paint.Art(), item.Sprite(), V(x, c.y + sz.y * 0.42F), sz.x * 0.5F, tint);
          CentredText(d, item.LevelText(), V(x, c.y + sz.y * 0.6F), 14.0F * s, WHITE);
          // The price of the tier: what the garage will ask to be delivered.
          const auto& price = item.Price();
          // Four entries of 34 take 136 of the card's 156 at scale 1, so a longer price is cut to
          // its first four to stay within the card.
          const std::size_t shown = std::min<std::size_t>(price.size(), 4);
          const float icon = 34.0F * s;
          const float left = c.x + (sz.x - icon * static_cast<float>(shown)) * 0.5F;
          for (std::size_t r = 0; r < shown; ++r) {
            const ImVec2 centre{left + icon * (static_cast<float>(r) + 0.5F), c.y + sz.y * 0.72F};
            Picture(d, paint.Art(), price[r].sprite, centre, icon * 0.7F, tint);
            CentredText(d, std::to_string(price[r].count), V(centre.x, centre.y + icon * 0.55F), 13.0F * s, WHITE);
          }
          if (inactive) {
            // Measured up from the lower edge to stay clear of the price. On a card 226 high at
            // scale 1 the amounts are centred about 181 down and this line at 212.
            CentredText(d, item.NeedLevelText(), V(x, c.y + sz.y - 14.0F * s), 13.0F * s, ORANGE);
            LockMark(d, c, s);
          }
          OwnedBadge(d, item.CountText(), c, sz, s);
        })) {
      pressed = {Press::Tier, i};
    }
  }
  return pressed;
}

// The bottom panel: the page's content and its buttons.
Pressed BottomPanel(PaintContext& paint, const progression::LevelUpWindow& window, const ScreenFrame& frame) {
  // Anchored by its bottom middle, so the panel grows upwards as its content gets taller. A
  // negative offset pushes it down past the lower edge, and a positive one raises it.
  const float s = frame.scale;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 at{viewport->Pos.x + viewport->Size.x * 0.5F,
                  viewport->Pos.y + viewport->Size.y - Margin(s) - window.BottomOffset() * s};
  // Anything but the level-up page takes the wide layout, since rows of cards need more room.
  const bool garage = window.CurrentPage() != Page::LevelUp;
  BeginPanel("##levelupbottom", at, V(0.5F, 1.0F), (garage ? 720.0F : LEVEL_UP_WIDTH) * s);
  Pressed pressed;
  switch (window.CurrentPage()) {
    case Page::LevelUp:
      LevelUpPage(paint, window, s);
      break;
    case Page::HarvestChoose:
      pressed = VehiclePage(paint, window, s);
      break;
    case Page::HarvestTierChoose:
      pressed = TierPage(paint, window, s);
      break;
    case Page::None:
      break;
  }
  ImGui::Spacing();
  // In Dear ImGui a negative width stretches an item to that distance from the right edge, so
  // Close fills the row when it stands alone.
  float closeWidth = -1.0F;
  if (window.CurrentPage() == Page::HarvestTierChoose) {
    // The spacing between the two buttons comes off before halving, so Back and Close fill the row
    // exactly. With 600 available and a spacing of 8, each is 296 wide.
    closeWidth = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5F;
    ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_GREY);
    if (paint.Button(paint.Text("LevelUp/Back", "Back"), V(closeWidth, 0.0F), "levelup:back")) {
      pressed = {Press::Back, 0};
    }
    ImGui::PopStyleColor();
    ImGui::SameLine();
  }
  ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_BLUE);
  if (paint.Button(paint.Text("Settings/Close", "Close"), V(closeWidth, 0.0F), "levelup:close")) {
    // Set after the page and the Back button, so Close wins if more than one press is reported in
    // a frame.
    pressed = {Press::Close, 0};
  }
  ImGui::PopStyleColor();
  ImGui::End();
  return pressed;
}

// A ring of stars turning round the building with a glow that swells and fades once a pass.
void Stars(ImDrawList* d, const LevelUpEffectFrame& effect) {
  const float phase = effect.phase;
  const float radius = effect.size * 0.42F;
  // Runs between 0 and 1: 0.5 at phase 0, 1 at phase 0.25 and 0 at phase 0.75. The glow's alpha
  // follows from 40 to 80, and its radius from 0.8 to 1 times the ring's.
  const float swell = 0.5F + 0.5F * std::sin(phase * 2.0F * std::numbers::pi_v<float>);
  d->AddCircleFilled(V(effect.at.x, effect.at.y), radius * (0.8F + 0.2F * swell),
                     IM_COL32(255, 230, 120, static_cast<int>(40.0F + 40.0F * swell)), 40);
  constexpr int STARS = 6;
  for (int i = 0; i < STARS; ++i) {
    // Six stars stand 60 degrees apart. A phase going from 0 to 1 turns the ring by 120 degrees,
    // which is two places, so the same six places are filled at both ends.
    const float angle = (static_cast<float>(i) / STARS + phase / 3.0F) * 2.0F * std::numbers::pi_v<float>;
    // The smaller vertical factor flattens the circle into an ellipse wider than it is high.
    const ImVec2 at{effect.at.x + std::cos(angle) * radius, effect.at.y + std::sin(angle) * radius * 0.7F};
    // Each star twinkles a little out of step with the others.
    const float twinkle =
        0.5F + 0.5F * std::sin((phase + static_cast<float>(i) / STARS) * 4.0F * std::numbers::pi_v<float>);
    // The twinkle runs twice for each unit of phase, and neighbours are a third of a twinkle
    // apart, so opposite stars such as 0 and 3 brighten together. The size runs from 0.05 to 0.08
    // of the effect's, and the opacity from 0.6 to 1.
    IconStar(d, at, effect.size * (0.05F + 0.03F * twinkle), WithAlpha(YELLOW, 0.6F + 0.4F * twinkle));
  }
  // One larger star stays fixed near the top of the ring and swells in time with the glow. It is
  // drawn last, so it covers a ring star passing behind it.
  IconStar(d, V(effect.at.x, effect.at.y - radius * 0.9F), effect.size * (0.08F + 0.03F * swell), YELLOW);
}

}  // namespace

// Draws the window for the current frame and carries out at most one press. With no window open it
// draws just the star effect, if there is one, and runs no action.
void PaintLevelUp(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const progression::LevelUpWindow* window = scene.LevelUpShown();
  ImDrawList* background = ImGui::GetBackgroundDrawList();
  if (window == nullptr) {
    // A reward's star plays on the map by itself.
    if (frame.levelUpEffect.shown) {
      Stars(background, frame.levelUpEffect);
    }
    return;
  }
  // Reached only when the window is open, so a star playing by itself on the map does not make
  // this call.
  paint.TakeEveryTap();
  // The map stays in view behind the panels, a little darker, with the building lit by its star.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The background list lies behind all ImGui windows, so the shade never dims the panels. It is
  // added before the stars, which therefore keep their full brightness.
  background->AddRectFilled(viewport->Pos, V(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
                            IM_COL32(0, 0, 0, 80));
  if (frame.levelUpEffect.shown) {
    Stars(background, frame.levelUpEffect);
  }
  // A tap anywhere off the panels closes the window, as the close button does without its sound.
  ImGui::SetNextWindowPos(viewport->Pos);
  // This window must begin before the panels, which then rise above it. ImGui gives the pointer to
  // the topmost window, so the button receives only taps that land beside them. The flag against
  // coming to the front on focus keeps a tap from lifting it over the panels.
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::SetNextWindowBgAlpha(0.0F);
  ImGui::Begin("##levelupoutside", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  // Moves past the window padding, so the button starts at the very corner and covers the screen
  // to its edges.
  ImGui::SetCursorPos(V(0.0F, 0.0F));
  Pressed pressed;
  if (ImGui::InvisibleButton("##outside", viewport->Size)) {
    pressed = {Press::Outside, 0};
  }
  ImGui::End();

  // Returns no press: a tap on the top panel lands on that panel and not on the button behind it,
  // so the window stays open.
  TopPanel(*window, frame);
  // A press on a card or button replaces one noted outside, so a single action runs.
  if (Pressed bottom = BottomPanel(paint, *window, frame); bottom.press != Press::None) {
    pressed = bottom;
  }
  // The presses run once the window is drawn: they change what it shows.
  switch (pressed.press) {
    case Press::Close:
      actions.CloseLevelUp();
      break;
    case Press::Outside:
      actions.TapLevelUpOutside();
      break;
    case Press::Back:
      actions.TapLevelUpBack();
      break;
    case Press::Vehicle:
      // The index still fits, since no action has run between drawing the cards and this call.
      actions.TapLevelUpVehicle(pressed.index);
      break;
    case Press::Tier:
      actions.TapLevelUpTier(pressed.index);
      break;
    case Press::None:
      break;
  }
}

}  // namespace quorvale::app
