/*
 * Draws the tutorial over the rest of the screen: an open dialog between two characters, or
 * otherwise the shown hint with its ring, hand and bubble. LayOutTutorial first turns map
 * positions into boxes in window points, and the painters then draw from the frame. Pictures go to
 * the foreground draw list, while taps are taken by invisible ImGui windows beneath it. Among
 * those windows the one raised last gets the tap, so the full-screen catcher has to come before
 * the skip and hint buttons. Taps are passed on through SceneActions.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <imgui_internal.h>

#include "app/art_library.h"
#include "app/map_view.h"
#include "app/palette.h"
#include "app/screen_painters.h"
#include "progression/tutorial_steps_view.h"
#include "progression/tutorial_view.h"

namespace quorvale::app {

namespace {

using progression::Person;
using progression::TutorialView;

constexpr const char* BOSS_ART = "art/characters/boss.svg";
constexpr const char* ROBOT_ART = "art/characters/robot.svg";
// Marks a hint target that is a map cell; PaintHint and ParseCell both test for it.
constexpr std::string_view CELL_PREFIX = "cell:";
const ImU32 BUBBLE_BG = IM_COL32(255, 250, 236, 250);
const ImU32 BUBBLE_INK = IM_COL32(34, 52, 62, 255);
const ImU32 HINT_RING = IM_COL32(255, 206, 64, 255);
const ImU32 SHADE = IM_COL32(6, 18, 26, 150);

// How far a character or bubble has come in: 0 out of sight, 1 in place (the easing overshoots a little).
float Presence(float value, float out, float in) {
  return (value - out) / (in - out);
}

// A window over the whole screen that takes every tap under it; true when one ended on it.
bool ScreenCatcher(const char* id, PaintContext& paint, std::string_view key) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::SetNextWindowBgAlpha(0.0F);
  // Without padding the button can start at the window's corner and cover the screen to its edges.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, V(0.0F, 0.0F));
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground);
  // Repeated each frame so that the catcher lies above panels that came to the front since.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::SetCursorPos(V(0.0F, 0.0F));
  // ImGui reports the press when the pointer is released over the button, not when it goes down.
  const bool pressed = ImGui::InvisibleButton("##catch", viewport->Size);
  if (!key.empty()) {
    paint.KeepTarget(std::string(key));
  }
  ImGui::End();
  ImGui::PopStyleVar();
  return pressed;
}

// A speech bubble `width` wide whose height fits the whole line; the typed part is drawn in it.
void Bubble(ImDrawList* d, const progression::TypeWriterEffect& typing, const std::string& name, ImVec2 at, float width,
            float scale, bool tail_left, bool waiting, const std::string& nextText) {
  const float pad = 18.0F * scale;
  const float wrap = width - 2.0F * pad;
  // Measured from the full line rather than the typed part, so the bubble keeps its size while
  // letters appear.
  const ImVec2 full = ImGui::CalcTextSize(typing.FullLabel().c_str(), nullptr, false, wrap);
  const float nameHeight = ImGui::GetFontSize() * 1.1F;
  // Once the speaker waits for a tap, the bubble gains room for the prompt. As `at` is the bottom
  // left corner, it grows upwards and the tail stays in place.
  const float height = full.y + 2.0F * pad + nameHeight + (waiting ? ImGui::GetFontSize() * 1.2F : 0.0F);
  const UiRect box{at.x, at.y - height, width, height};
  Card(d, box, BUBBLE_BG, 16.0F * scale);
  d->AddRect(V(box.x, box.y), V(box.x + box.width, box.y + box.height), BUBBLE_INK, 16.0F * scale, 0, 3.0F * scale);
  // The tail towards the speaker below.
  const float tailX = tail_left ? box.x + 40.0F * scale : box.x + box.width - 40.0F * scale;
  const float tailDir = tail_left ? -1.0F : 1.0F;
  // The base starts 2 pixels inside the box, so the tail paints over the border and looks joined
  // to the bubble.
  d->AddTriangleFilled(V(tailX - 14.0F * scale, box.y + box.height - 2.0F),
                       V(tailX + 14.0F * scale, box.y + box.height - 2.0F),
                       V(tailX + tailDir * 26.0F * scale, box.y + box.height + 26.0F * scale), BUBBLE_BG);
  d->AddText(V(box.x + pad, box.y + pad * 0.6F), ORANGE, name.c_str());
  // The wrap width has to be the one used for measuring, or the text could run out of the box.
  d->AddText(ImGui::GetFont(), ImGui::GetFontSize(), V(box.x + pad, box.y + pad * 0.6F + nameHeight), BUBBLE_INK,
             typing.Label().c_str(), nullptr, wrap);
  if (waiting) {
    const ImVec2 extent = ImGui::CalcTextSize(nextText.c_str());
    d->AddText(V(box.x + box.width - pad - extent.x, box.y + box.height - pad * 0.5F - extent.y),
               WithAlpha(BUBBLE_INK, 0.55F), nextText.c_str());
  }
}

void PaintDialog(PaintContext& paint, const TutorialView& dialog, SceneActions& actions, const ScreenFrame& frame) {
  paint.TakeEveryTap();
  // The layer takes every tap, so the map and the panels under it see none.
  const bool tapped = ScreenCatcher("##tutorialdialog", paint, DIALOG_NEXT_KEY);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float width = viewport->Size.x;
  const float height = viewport->Size.y;
  ImDrawList* d = ImGui::GetForegroundDrawList();
  // The colours run clockwise from the top left. The upper two differ from SHADE only in alpha, so
  // the darkness fades in without a shift in colour.
  d->AddRectFilledMultiColor(V(0.0F, height * 0.45F), V(width, height), IM_COL32(6, 18, 26, 0), IM_COL32(6, 18, 26, 0),
                             SHADE, SHADE);

  const float scale = frame.scale;
  const float size = std::min(height * 0.42F, 300.0F * scale);
  const TutorialView::Stage& stage = dialog.Positions();
  const float robotIn = Presence(stage.robotY, TutorialView::ROBOT_OUT_Y, TutorialView::ROBOT_IN_Y);
  const float bossIn = Presence(stage.bossY, TutorialView::BOSS_OUT_Y, TutorialView::BOSS_IN_Y);
  // Out of sight, the centre lies 0.55 of the size below the screen's edge, which hides the whole
  // picture; in place, it lies half the size above, so the picture stands on the edge. With height
  // 720 and size 300 the centre moves from 885 to 570.
  const ImVec2 robotAt{width * 0.12F, height + size * 0.55F - robotIn * (size * 1.05F)};
  const ImVec2 bossAt{width * 0.88F, height + size * 0.55F - bossIn * (size * 1.05F)};
  Picture(d, paint.Art(), ROBOT_ART, robotAt, size);
  Picture(d, paint.Art(), BOSS_ART, bossAt, size);

  const float bubbleWidth = std::min(width * 0.5F, 600.0F * scale);
  const float bubbleBottom = height - size * 0.62F;
  const std::string next = paint.Text("Tutorial/Next", "Tap to continue");
  const float robotBubbleIn =
      Presence(stage.robotBubbleX, TutorialView::ROBOT_BUBBLE_OUT_X, TutorialView::ROBOT_BUBBLE_IN_X);
  if (robotBubbleIn > 0.01F) {
    const float home = robotAt.x + size * 0.3F;
    // At presence 0 this is -bubbleWidth, just past the left edge, and at 1 it is home. With home
    // 200 and a width of 600, half way in gives 200 - 0.5 * 800 = -200.
    const float x = home - (1.0F - robotBubbleIn) * (home + bubbleWidth);
    const progression::TypeWriterEffect& typing = dialog.Bubble(Person::ROBOT);
    // The prompt to go on needs both a finished line and this character as the current speaker, so
    // the other bubble stays without one.
    Bubble(d, typing, paint.Text("Tutorial/Robot", "Robot"), V(x, bubbleBottom), bubbleWidth, scale, true,
           !typing.IsTyping() && dialog.Speaker() == Person::ROBOT, next);
  }
  const float bossBubbleIn =
      Presence(stage.bossBubbleX, TutorialView::BOSS_BUBBLE_OUT_X, TutorialView::BOSS_BUBBLE_IN_X);
  if (bossBubbleIn > 0.01F) {
    const float home = bossAt.x - size * 0.3F - bubbleWidth;
    // The mirror of the robot's bubble: it starts at the right edge of the screen and moves left
    // to home.
    const float x = home + (1.0F - bossBubbleIn) * (width - home);
    const progression::TypeWriterEffect& typing = dialog.Bubble(Person::BOSS);
    Bubble(d, typing, paint.Text("Tutorial/Boss", "Boss"), V(x, bubbleBottom), bubbleWidth, scale, false,
           !typing.IsTyping() && dialog.Speaker() == Person::BOSS, next);
  }

  if (dialog.Type() != TutorialView::DialogType::TUTORIAL) {
    if (tapped) {
      actions.TapDialog();
    }
    return;
  }
  // The opening lets a player who knows the game leave every tutorial out.
  const float margin = 16.0F * scale;
  // The pivot (1, 0) pins the window's top right corner, so a longer translated label grows to the
  // left and stays on screen.
  ImGui::SetNextWindowPos(V(viewport->Pos.x + width - margin, viewport->Pos.y + margin), ImGuiCond_Always,
                          V(1.0F, 0.0F));
  ImGui::Begin("##tutorialskip", nullptr, PLAIN_WINDOW | ImGuiWindowFlags_NoBackground);
  // The catcher was raised earlier in this frame, so the button has to be raised above it to be
  // pressed at all.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_GREY);
  const bool skip =
      paint.Button(paint.Text("Tutorial/Skip", "Skip tutorial"), V(0.0F, 0.0F), std::string(DIALOG_SKIP_KEY));
  ImGui::PopStyleColor();
  ImGui::End();
  // Skipping wins over a plain tap, so one release never sends both actions.
  if (skip) {
    actions.SkipTutorials();
  } else if (tapped) {
    actions.TapDialog();
  }
}

// A hand pointing up-left at `tip`, bobbing.
void Pointer(ImDrawList* d, ImVec2 tip, float scale, double time) {
  // Moves between 0 and 8 scaled pixels, about once a second. A fixed time of 0 holds the hand
  // still at 4.
  const float bob = 8.0F * scale * static_cast<float>(0.5 + 0.5 * std::sin(time * 6.0));
  const ImVec2 t{tip.x + bob, tip.y + bob};
  const float s = 34.0F * scale;
  const ImVec2 a{t.x, t.y};
  const ImVec2 b{t.x + s * 0.35F, t.y + s};
  const ImVec2 c{t.x + s, t.y + s * 0.35F};
  d->AddTriangleFilled(V(a.x + 2.0F, a.y + 3.0F), V(b.x + 2.0F, b.y + 3.0F), V(c.x + 2.0F, c.y + 3.0F), SHADOW);
  d->AddTriangleFilled(a, b, c, WHITE);
  d->AddTriangle(a, b, c, BUBBLE_INK, 3.0F * scale);
  // The same line twice, wide in ink and then narrower in white, gives the arm an outline.
  d->AddLine(V(t.x + s * 0.55F, t.y + s * 0.55F), V(t.x + s * 1.1F, t.y + s * 1.1F), BUBBLE_INK, 9.0F * scale);
  d->AddLine(V(t.x + s * 0.55F, t.y + s * 0.55F), V(t.x + s * 1.1F, t.y + s * 1.1F), WHITE, 5.0F * scale);
}

void PaintHint(PaintContext& paint, const progression::TutorialItemView& hint, SceneActions& actions,
               const ScreenFrame& frame) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float width = viewport->Size.x;
  const float height = viewport->Size.y;
  const float scale = frame.scale;
  const std::string& key = hint.Hint().target;
  // Cells are not drawn as elements with a key, so their box comes from LayOutTutorial. If the
  // cell's text did not read, that box is empty and the fallback below applies.
  std::optional<UiRect> target = key.rfind(CELL_PREFIX, 0) == 0 ? frame.tutorial.cell : paint.FindTarget(key);
  const bool found = target.has_value();
  if (!target) {
    // The element is not drawn (scrolled away, or a screen still to come): the hint waits in the middle.
    target = UiRect{width * 0.5F - 90.0F * scale, height * 0.5F - 32.0F * scale, 180.0F * scale, 64.0F * scale};
  }
  const float grow = 6.0F * scale;
  const UiRect ring{target->x - grow, target->y - grow, target->width + 2.0F * grow, target->height + 2.0F * grow};

  ImDrawList* d = ImGui::GetForegroundDrawList();
  if (hint.Clickable()) {
    paint.TakeEveryTap();
    // This layer only blocks: its result is dropped and it gets no key.
    ScreenCatcher("##tutorialblock", paint, {});
    // The rest of the screen is shaded around the element to press.
    d->AddRectFilled(V(0.0F, 0.0F), V(width, ring.y), SHADE);
    // The side strips are only as tall as the ring, so no strip overlaps another and the shade is
    // equally dark all round.
    d->AddRectFilled(V(0.0F, ring.y + ring.height), V(width, height), SHADE);
    d->AddRectFilled(V(0.0F, ring.y), V(ring.x, ring.y + ring.height), SHADE);
    d->AddRectFilled(V(ring.x + ring.width, ring.y), V(width, ring.y + ring.height), SHADE);

    ImGui::SetNextWindowPos(V(viewport->Pos.x + ring.x, viewport->Pos.y + ring.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, V(0.0F, 0.0F));
    ImGui::Begin("##tutorialhint", nullptr, PLAIN_WINDOW | ImGuiWindowFlags_NoBackground);
    // Raised after the catcher, so the ring's area is the one place that still reacts.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // Over a found element the button is a faint tint that lets it show through. With nothing to
    // show, the button is nearly solid and carries its own words.
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1.0F, 0.81F, 0.25F, found ? 0.12F : 0.9F));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(1.0F, 0.81F, 0.25F, 0.3F));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1.0F, 0.81F, 0.25F, 0.45F));
    // ImGui does not show what follows ##, so the first label is blank.
    const std::string label = found ? "##hintbutton" : paint.Text("Tutorial/HintButton", "Do it") + "##hintbutton";
    const bool pressed = paint.Button(label, V(ring.width, ring.height), std::string(TUTORIAL_HINT_KEY));
    ImGui::PopStyleColor(3);
    ImGui::End();
    ImGui::PopStyleVar();
    // The action runs after every push and Begin has been closed, so nothing it does can meet a
    // half-built window.
    if (pressed) {
      actions.PressTutorialHint();
    }
  }
  // Swings between 0 and 1, which takes the ring's alpha from 0.6 to 1 and its line from 3 to 5
  // scaled pixels.
  const float pulse = static_cast<float>(0.5 + 0.5 * std::sin(paint.Time() * 5.0));
  d->AddRect(V(ring.x, ring.y), V(ring.x + ring.width, ring.y + ring.height), WithAlpha(HINT_RING, 0.6F + 0.4F * pulse),
             10.0F * scale, 0, (3.0F + 2.0F * pulse) * scale);
  if (hint.Clickable()) {
    Pointer(d, V(ring.x + ring.width * 0.75F, ring.y + ring.height * 0.75F), scale, paint.Time());
  }
  if (frame.tutorial.pointer) {
    // The box marks a spot on the map and the hand points at its centre. The time of 0 keeps this
    // hand from bobbing.
    Pointer(d, V(frame.tutorial.pointer->CentreX(), frame.tutorial.pointer->CentreY()), scale, 0.0);
  }

  // The bubble goes where the room is: under an element in the upper half, over one in the lower half.
  const std::string text = paint.Text(hint.Hint().text, hint.Hint().text);
  const float bubbleWidth = std::min(width * 0.4F, 420.0F * scale);
  const float pad = 14.0F * scale;
  const ImVec2 extent = ImGui::CalcTextSize(text.c_str(), nullptr, false, bubbleWidth - 2.0F * pad);
  const float bubbleHeight = extent.y + 2.0F * pad;
  const float gap = 52.0F * scale;
  // On a screen 720 high, a ring centred at 200 gets its bubble below and one centred at 500 gets
  // it above.
  const bool below = ring.CentreY() < height * 0.5F;
  float y = below ? ring.y + ring.height + gap : ring.y - gap - bubbleHeight;
  float x = ring.CentreX() - bubbleWidth * 0.5F;
  // Keeps a bubble near the edge wholly on screen. With a width of 1000 and a scale of 1 the
  // bubble is at most 400 wide, so x stays between 8 and 592.
  x = std::clamp(x, 8.0F * scale, width - bubbleWidth - 8.0F * scale);
  y = std::clamp(y, 8.0F * scale, height - bubbleHeight - 8.0F * scale);
  const UiRect box{x, y, bubbleWidth, bubbleHeight};
  Card(d, box, BUBBLE_BG, 12.0F * scale);
  d->AddRect(V(box.x, box.y), V(box.x + box.width, box.y + box.height), BUBBLE_INK, 12.0F * scale, 0, 2.0F * scale);
  d->AddText(ImGui::GetFont(), ImGui::GetFontSize(), V(box.x + pad, box.y + pad), BUBBLE_INK, text.c_str(), nullptr,
             bubbleWidth - 2.0F * pad);
}

// "cell:X:Y" as its cell; none when it does not read.
std::optional<hexmap::Cell> ParseCell(std::string_view key) {
  if (key.rfind(CELL_PREFIX, 0) != 0) {
    return std::nullopt;
  }
  key.remove_prefix(CELL_PREFIX.size());
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  const auto first = std::from_chars(key.data(), key.data() + colon, x);
  const auto second = std::from_chars(key.data() + colon + 1, key.data() + key.size(), y);
  // The second number has to end exactly at the end of the key: "cell:3:-2" gives the cell (3,
  // -2), while "cell:3:4a" is refused.
  if (first.ec != std::errc() || second.ec != std::errc() || second.ptr != key.data() + key.size()) {
    return std::nullopt;
  }
  return hexmap::Cell{x, y, 0};
}

}  // namespace

TutorialFrame LayOutTutorial(const ScreenInputs& inputs) {
  TutorialFrame frame;
  const progression::TutorialStepsView& steps = inputs.scene.TutorialSteps();
  // Window points per map unit: 128 pixels per unit at a pixel scale of 2 give 64. The box below
  // divides its position by the same scale, so both are in the units the painters use.
  const float unit = inputs.view.PixelsPerUnit() / inputs.pixelScale;
  const auto box = [&inputs, unit](float x, float y, float size) {
    const PixelPoint at = inputs.view.WorldToPixel(x, y);
    return UiRect{at.x / inputs.pixelScale - size * unit * 0.5F, at.y / inputs.pixelScale - size * unit * 0.5F,
                  size * unit, size * unit};
  };
  if (const progression::TutorialItemView* hint = steps.ShownHint()) {
    // A hint that targets a screen element does not parse as a cell and leaves the box empty;
    // PaintHint then looks the element up by key.
    if (const auto cell = ParseCell(hint->Hint().target)) {
      const platform::MapPoint centre = inputs.scene.TileMap().CellToWorld({cell->x, cell->y, 0});
      frame.cell = box(centre.x, centre.y, 1.0F);
    }
  }
  if (const auto pointer = steps.PointerPos()) {
    frame.pointer = box(pointer->x, pointer->y, 0.5F);
  }
  return frame;
}

void PaintTutorials(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const TutorialView& dialog = scene.TutorialDialogs();
  // An open dialog comes first: the hint is not drawn, and cannot be pressed, until it closes.
  if (dialog.Open()) {
    PaintDialog(paint, dialog, actions, frame);
    return;
  }
  if (const progression::TutorialItemView* hint = scene.TutorialSteps().ShownHint()) {
    PaintHint(paint, *hint, actions, frame);
  }
}

}  // namespace quorvale::app
