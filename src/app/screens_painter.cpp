#include "app/screens_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/art_library.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/level_up_window_placeholder.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/route_parts.h"
#include "game/wiring/scene_screens.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/preference_store.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"
#include "routes/harvest.h"
#include "routes/harvest_scroll_item.h"
#include "routes/harvest_scroll_view.h"
#include "routes/route_controller.h"
#include "shell/hide_menu_ui.h"

namespace quorvale::app {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

const ImU32 PANEL_BG = IM_COL32(24, 58, 74, 225);
const ImU32 FRAME_BG = IM_COL32(255, 255, 255, 46);
const ImU32 STORAGE_BG = IM_COL32(120, 88, 44, 150);
const ImU32 WHITE = IM_COL32(255, 255, 255, 255);
const ImU32 SHADOW = IM_COL32(0, 0, 0, 90);
const ImU32 YELLOW = IM_COL32(255, 206, 64, 255);
const ImU32 ORANGE = IM_COL32(244, 140, 52, 255);
const ImU32 GREEN = IM_COL32(86, 196, 92, 255);
const ImU32 RED = IM_COL32(214, 72, 64, 255);
const ImU32 BLUE = IM_COL32(62, 170, 196, 255);
const ImU32 GREY = IM_COL32(120, 128, 134, 255);

ImVec2 V(float x, float y) {
  return {x, y};
}

ImU32 WithAlpha(ImU32 colour, float alpha) {
  const auto a =
      static_cast<ImU32>(std::clamp(alpha, 0.0F, 1.0F) * static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF));
  return (colour & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

ImU32 ToColour(float r, float g, float b, float a) {
  return IM_COL32(
      static_cast<int>(std::clamp(r, 0.0F, 1.0F) * 255.0F), static_cast<int>(std::clamp(g, 0.0F, 1.0F) * 255.0F),
      static_cast<int>(std::clamp(b, 0.0F, 1.0F) * 255.0F), static_cast<int>(std::clamp(a, 0.0F, 1.0F) * 255.0F));
}

void Card(ImDrawList* d, const UiRect& r, ImU32 colour, float rounding) {
  d->AddRectFilled(V(r.x + 2.0F, r.y + 3.0F), V(r.x + r.width + 2.0F, r.y + r.height + 3.0F), SHADOW, rounding);
  d->AddRectFilled(V(r.x, r.y), V(r.x + r.width, r.y + r.height), colour, rounding);
}

// Draws a picture into the box, keeping its aspect ratio, centred.
void Picture(ImDrawList* d, ArtLibrary& art, const std::string& path, ImVec2 centre, float size, ImU32 tint = WHITE) {
  SDL_Texture* texture = art.Get(path);
  int w = 1;
  int h = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0F;
  const float width = aspect >= 1.0F ? size : size * aspect;
  const float height = aspect >= 1.0F ? size / aspect : size;
  d->AddImage(static_cast<ImTextureID>(texture), V(centre.x - width * 0.5F, centre.y - height * 0.5F),
              V(centre.x + width * 0.5F, centre.y + height * 0.5F), V(0, 0), V(1, 1), tint);
}

void CentredText(ImDrawList* d, const std::string& text, ImVec2 centre, float size, ImU32 colour) {
  ImFont* font = ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, 10000.0F, 0.0F, text.c_str());
  const ImVec2 at{centre.x - extent.x * 0.5F, centre.y - extent.y * 0.5F};
  d->AddText(font, size, V(at.x + 1.0F, at.y + 1.0F), SHADOW, text.c_str());
  d->AddText(font, size, at, colour, text.c_str());
}

// State icons, drawn rather than loaded so that each state has a shape of its own besides its colour.
void IconTick(ImDrawList* d, ImVec2 c, float r, ImU32 colour, float fill = 1.0F) {
  const ImVec2 a{c.x - r * 0.55F, c.y + r * 0.02F};
  const ImVec2 b{c.x - r * 0.15F, c.y + r * 0.42F};
  const ImVec2 e{c.x + r * 0.6F, c.y - r * 0.45F};
  const float t = std::clamp(fill, 0.0F, 1.0F);
  // The stroke grows along its two legs as the fill rises.
  if (t <= 0.4F) {
    const float k = t / 0.4F;
    d->AddLine(a, V(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k), colour, r * 0.28F);
    return;
  }
  const float k = (t - 0.4F) / 0.6F;
  const ImVec2 points[] = {a, b, V(b.x + (e.x - b.x) * k, b.y + (e.y - b.y) * k)};
  d->AddPolyline(points, 3, colour, 0, r * 0.28F);
}

void IconCross(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddLine(V(c.x - r * 0.45F, c.y - r * 0.45F), V(c.x + r * 0.45F, c.y + r * 0.45F), colour, r * 0.26F);
  d->AddLine(V(c.x + r * 0.45F, c.y - r * 0.45F), V(c.x - r * 0.45F, c.y + r * 0.45F), colour, r * 0.26F);
}

void IconArrowUp(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddTriangleFilled(V(c.x, c.y - r * 0.7F), V(c.x + r * 0.6F, c.y), V(c.x - r * 0.6F, c.y), colour);
  d->AddRectFilled(V(c.x - r * 0.25F, c.y - r * 0.05F), V(c.x + r * 0.25F, c.y + r * 0.65F), colour);
}

void IconArrowDown(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddTriangleFilled(V(c.x - r * 0.6F, c.y), V(c.x + r * 0.6F, c.y), V(c.x, c.y + r * 0.7F), colour);
  d->AddRectFilled(V(c.x - r * 0.25F, c.y - r * 0.65F), V(c.x + r * 0.25F, c.y + r * 0.05F), colour);
}

void IconLightning(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddTriangleFilled(V(c.x + r * 0.2F, c.y - r * 0.8F), V(c.x - r * 0.45F, c.y + r * 0.1F),
                       V(c.x + r * 0.1F, c.y + r * 0.1F), colour);
  d->AddTriangleFilled(V(c.x - r * 0.1F, c.y - r * 0.1F), V(c.x + r * 0.45F, c.y - r * 0.1F),
                       V(c.x - r * 0.2F, c.y + r * 0.8F), colour);
}

void IconLock(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddRectFilled(V(c.x - r * 0.5F, c.y - r * 0.05F), V(c.x + r * 0.5F, c.y + r * 0.65F), colour, r * 0.12F);
  d->PathArcTo(V(c.x, c.y - r * 0.1F), r * 0.32F, PI, 2.0F * PI, 12);
  d->PathStroke(colour, 0, r * 0.16F);
}

void IconStar(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    const float radius = i % 2 == 0 ? r * 0.75F : r * 0.32F;
    const float angle = -PI * 0.5F + static_cast<float>(i) * PI / 5.0F;
    points[i] = V(c.x + std::cos(angle) * radius, c.y + std::sin(angle) * radius);
  }
  for (int i = 0; i < 10; ++i) {
    d->AddTriangleFilled(c, points[i], points[(i + 1) % 10], colour);
  }
}

void IconVehicle(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddRectFilled(V(c.x - r * 0.7F, c.y - r * 0.35F), V(c.x + r * 0.2F, c.y + r * 0.25F), colour, r * 0.08F);
  d->AddRectFilled(V(c.x + r * 0.2F, c.y - r * 0.15F), V(c.x + r * 0.7F, c.y + r * 0.25F), colour, r * 0.08F);
  d->AddCircleFilled(V(c.x - r * 0.4F, c.y + r * 0.38F), r * 0.18F, colour);
  d->AddCircleFilled(V(c.x + r * 0.4F, c.y + r * 0.38F), r * 0.18F, colour);
}

void IconCompass(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddCircle(c, r * 0.7F, colour, 20, r * 0.14F);
  d->AddTriangleFilled(V(c.x, c.y - r * 0.5F), V(c.x + r * 0.18F, c.y), V(c.x - r * 0.18F, c.y), colour);
  d->AddTriangleFilled(V(c.x - r * 0.18F, c.y), V(c.x + r * 0.18F, c.y), V(c.x, c.y + r * 0.5F),
                       WithAlpha(colour, 0.5F));
}

void IconCrown(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  const float base = c.y + r * 0.4F;
  d->AddRectFilled(V(c.x - r * 0.6F, base - r * 0.2F), V(c.x + r * 0.6F, base), colour);
  d->AddTriangleFilled(V(c.x - r * 0.6F, base - r * 0.2F), V(c.x - r * 0.6F, c.y - r * 0.5F),
                       V(c.x - r * 0.15F, base - r * 0.2F), colour);
  d->AddTriangleFilled(V(c.x - r * 0.3F, base - r * 0.2F), V(c.x, c.y - r * 0.65F), V(c.x + r * 0.3F, base - r * 0.2F),
                       colour);
  d->AddTriangleFilled(V(c.x + r * 0.15F, base - r * 0.2F), V(c.x + r * 0.6F, c.y - r * 0.5F),
                       V(c.x + r * 0.6F, base - r * 0.2F), colour);
}

void IconClock(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddCircle(c, r * 0.65F, colour, 20, r * 0.14F);
  d->AddLine(c, V(c.x, c.y - r * 0.42F), colour, r * 0.14F);
  d->AddLine(c, V(c.x + r * 0.32F, c.y), colour, r * 0.14F);
}

void IconInfinity(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddCircle(V(c.x - r * 0.32F, c.y), r * 0.3F, colour, 16, r * 0.14F);
  d->AddCircle(V(c.x + r * 0.32F, c.y), r * 0.3F, colour, 16, r * 0.14F);
}

void IconGear(ImDrawList* d, ImVec2 c, float r, ImU32 colour, ImU32 hole) {
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * PI / 4.0F;
    const ImVec2 tip{c.x + std::cos(angle) * r * 0.7F, c.y + std::sin(angle) * r * 0.7F};
    d->AddLine(c, tip, colour, r * 0.3F);
  }
  d->AddCircleFilled(c, r * 0.5F, colour, 20);
  d->AddCircleFilled(c, r * 0.2F, hole, 12);
}

void IconRoad(ImDrawList* d, ImVec2 c, float r, ImU32 colour, ImU32 line) {
  const ImVec2 quad[] = {V(c.x - r * 0.25F, c.y - r * 0.7F), V(c.x + r * 0.25F, c.y - r * 0.7F),
                         V(c.x + r * 0.65F, c.y + r * 0.7F), V(c.x - r * 0.65F, c.y + r * 0.7F)};
  d->AddConvexPolyFilled(quad, 4, colour);
  for (int i = 0; i < 3; ++i) {
    const float y = c.y - r * 0.55F + static_cast<float>(i) * r * 0.45F;
    d->AddLine(V(c.x, y), V(c.x, y + r * 0.25F), line, r * 0.1F);
  }
}

void IconRoutes(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddBezierCubic(V(c.x - r * 0.55F, c.y + r * 0.45F), V(c.x - r * 0.1F, c.y + r * 0.5F),
                    V(c.x + r * 0.1F, c.y - r * 0.5F), V(c.x + r * 0.55F, c.y - r * 0.45F), colour, r * 0.14F);
  d->AddCircleFilled(V(c.x - r * 0.55F, c.y + r * 0.45F), r * 0.2F, colour);
  d->AddCircleFilled(V(c.x + r * 0.55F, c.y - r * 0.45F), r * 0.2F, colour);
}

void IconBin(ImDrawList* d, ImVec2 c, float r, ImU32 colour) {
  d->AddRectFilled(V(c.x - r * 0.55F, c.y - r * 0.55F), V(c.x + r * 0.55F, c.y - r * 0.4F), colour, r * 0.05F);
  d->AddRectFilled(V(c.x - r * 0.18F, c.y - r * 0.7F), V(c.x + r * 0.18F, c.y - r * 0.55F), colour);
  const ImVec2 body[] = {V(c.x - r * 0.45F, c.y - r * 0.3F), V(c.x + r * 0.45F, c.y - r * 0.3F),
                         V(c.x + r * 0.35F, c.y + r * 0.65F), V(c.x - r * 0.35F, c.y + r * 0.65F)};
  d->AddConvexPolyFilled(body, 4, colour);
}

// The start marker: a flag on a pole over a ring on the cell.
void StartMarker(ImDrawList* d, ImVec2 foot, float r, float lift) {
  d->AddCircleFilled(foot, r * 0.55F, SHADOW, 20);
  d->AddCircle(foot, r * 0.55F, GREEN, 20, r * 0.14F);
  const ImVec2 top{foot.x, foot.y - r * 1.9F - lift};
  d->AddLine(V(foot.x, foot.y - lift), top, WHITE, r * 0.16F);
  d->AddTriangleFilled(top, V(top.x + r * 1.1F, top.y + r * 0.4F), V(top.x, top.y + r * 0.8F), GREEN);
  d->AddTriangle(top, V(top.x + r * 1.1F, top.y + r * 0.4F), V(top.x, top.y + r * 0.8F), WHITE, r * 0.08F);
}

// The target marker: a pin whose point stands on the cell.
void TargetMarker(ImDrawList* d, ImVec2 foot, float r, float lift) {
  d->AddCircleFilled(foot, r * 0.55F, SHADOW, 20);
  const ImVec2 head{foot.x, foot.y - r * 1.5F - lift};
  d->AddTriangleFilled(V(foot.x, foot.y - lift), V(head.x - r * 0.6F, head.y + r * 0.3F),
                       V(head.x + r * 0.6F, head.y + r * 0.3F), ORANGE);
  d->AddCircleFilled(head, r * 0.7F, ORANGE, 24);
  d->AddCircle(head, r * 0.7F, WHITE, 24, r * 0.1F);
  d->AddCircleFilled(head, r * 0.28F, WHITE, 16);
}

void LevelUpIcon(ImDrawList* d, economy::BuildResourcesPanel::LevelUpIcon icon, ImVec2 c, float r) {
  using Icon = economy::BuildResourcesPanel::LevelUpIcon;
  switch (icon) {
    case Icon::LevelUp:
      IconArrowUp(d, c, r, WHITE);
      break;
    case Icon::Exploration:
      IconCompass(d, c, r, WHITE);
      break;
    case Icon::Garage:
      IconVehicle(d, c, r, WHITE);
      break;
    case Icon::Lightning:
      IconLightning(d, c, r, YELLOW);
      break;
    case Icon::Lock:
      IconLock(d, c, r, WHITE);
      break;
    case Icon::MaxLevel:
      IconCrown(d, c, r, YELLOW);
      break;
    case Icon::PoiQuestion:
      CentredText(d, "?", c, r * 1.5F, WHITE);
      break;
    case Icon::PoiStar:
      IconStar(d, c, r, YELLOW);
      break;
  }
}

ImU32 LevelUpColour(economy::BuildResourcesPanel::LevelUpIcon icon) {
  using Icon = economy::BuildResourcesPanel::LevelUpIcon;
  switch (icon) {
    case Icon::Lightning:
    case Icon::Lock:
      return GREY;
    case Icon::MaxLevel:
      return BLUE;
    default:
      return GREEN;
  }
}

// The Banks have no useful ceiling (their capacity is the largest count there is): the counter shows the count.
std::string BanksText(const std::string& text) {
  return text.substr(0, text.find('/'));
}

constexpr ImGuiWindowFlags PLAIN_WINDOW = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// A dimmed layer over everything before a dialog or full window, which takes the taps that miss it. The layers keep
// their order by being brought to the front as they are drawn, never by focus: a window given focus again each frame
// would cancel the press on its buttons before the release.
void Dim(const char* id) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::SetNextWindowBgAlpha(0.45F);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::End();
  ImGui::PopStyleVar();
}

// The room a centred window may take: the screen less a margin, whatever the interface's size.
float WindowMargin() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  return 0.03F * std::min(viewport->Size.x, viewport->Size.y);
}

float MaxWindowHeight() {
  return ImGui::GetMainViewport()->Size.y - 2.0F * WindowMargin();
}

// A window in the middle of the screen, `width` wide or as wide as the screen allows, growing with its content up to
// the screen's height; a body that would not fit scrolls inside it (see ScreensPainter::BeginBody).
void BeginCentred(const char* id, float width) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float fitted = std::min(width, viewport->Size.x - 2.0F * WindowMargin());
  ImGui::SetNextWindowPos(V(viewport->Pos.x + viewport->Size.x * 0.5F, viewport->Pos.y + viewport->Size.y * 0.5F),
                          ImGuiCond_Always, V(0.5F, 0.5F));
  ImGui::SetNextWindowSizeConstraints(V(fitted, 0.0F), V(fitted, MaxWindowHeight()));
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
}

void Heading(const std::string& text) {
  ImGui::SetWindowFontScale(1.25F);
  ImGui::TextUnformatted(text.c_str());
  ImGui::SetWindowFontScale(1.0F);
  ImGui::Separator();
}

// A switch: its state as a tick or a cross as well as by colour, and the word.
bool Switch(const char* label, bool on, const std::string& onText, const std::string& offText) {
  ImGui::PushID(label);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label);
  ImGui::SameLine(ImGui::GetWindowWidth() * 0.52F);
  ImGui::PushStyleColor(ImGuiCol_Button, on ? ImVec4(0.34F, 0.77F, 0.36F, 1.0F) : ImVec4(0.47F, 0.5F, 0.53F, 1.0F));
  const float height = ImGui::GetFrameHeight();
  const std::string text = "      " + (on ? onText : offText);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const bool pressed = ImGui::Button(text.c_str(), V(ImGui::GetContentRegionAvail().x, 0.0F));
  ImDrawList* d = ImGui::GetWindowDrawList();
  const ImVec2 centre{corner.x + height * 0.6F, corner.y + height * 0.5F};
  if (on) {
    IconTick(d, centre, height * 0.4F, WHITE);
  } else {
    IconCross(d, centre, height * 0.4F, WHITE);
  }
  ImGui::PopStyleColor();
  ImGui::PopID();
  return pressed;
}

}  // namespace

ScreensPainter::ScreensPainter(ArtLibrary& art, const platform::Localization& localization,
                               platform::PreferenceStore& store)
    : _art(art), _localization(localization), _store(store) {
  _uiSetting = ClampUiSetting(store.GetFloat(UI_SCALE_KEY, 1.0F));
  _textSetting = ClampUiSetting(store.GetFloat(UI_TEXT_SCALE_KEY, 1.0F));
}

std::string ScreensPainter::Text(std::string_view term, std::string_view fallback) const {
  std::string text = _localization.Get(term);
  return text.empty() || text == term ? std::string(fallback) : text;
}

void ScreensPainter::KeepOverlay() {
  const ImVec2 at = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  _overlays.push_back({at.x, at.y, size.x, size.y});
}

void ScreensPainter::Paint(game::GameInstaller& game, const ScreenFrame& frame, GameScreenActions& actions,
                           UiTargets& targets, double time) {
  _targets = &targets;
  _overlays.clear();
  _modal = false;
  Panels(frame, time);
  RoadMode(game, frame, time);
  VehicleChoice(game, frame);
  Menu(frame, time);
  TopBar(game, frame, actions);
  Toasts(game, frame, time);
  Settings(game, frame);
  VehicleList(game, frame, actions);
  LevelUp(game, frame);
  LaterWindows(game, frame);
  Alerts(game, frame);
  _targets = nullptr;
}

void ScreensPainter::Panels(const ScreenFrame& frame, double time) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  const float unit = PanelUnit(frame.scale);
  for (const PanelFrame& entry : frame.panels) {
    const economy::BuildResourcesPanel& panel = *entry.panel;
    const PanelGeometry& g = entry.geometry;
    const float rounding = 6.0F * unit;
    Card(d, g.box, PANEL_BG, rounding);
    if (panel.HighlightImage().visible) {
      d->AddRect(V(g.box.x, g.box.y), V(g.box.x + g.box.width, g.box.y + g.box.height),
                 WithAlpha(YELLOW, panel.HighlightImage().alpha), rounding, 0, 2.0F * unit);
    }
    if (g.title) {
      // The title line is as wide as its text, which may be wider than the panel.
      const float size = 8.0F * unit;
      const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 10000.0F, 0.0F, panel.TitleText().c_str());
      const float pad = 4.0F * unit;
      const UiRect pill{g.title->CentreX() - extent.x * 0.5F - pad, g.title->CentreY() - extent.y * 0.5F - pad * 0.4F,
                        extent.x + pad * 2.0F, extent.y + pad * 0.8F};
      Card(d, pill, IM_COL32(244, 140, 52, 240), pill.height * 0.5F);
      CentredText(d, panel.TitleText(), V(g.title->CentreX(), g.title->CentreY()), size, WHITE);
    }
    if (g.inputFrame) {
      const UiRect& f = *g.inputFrame;
      d->AddRectFilled(V(f.x, f.y), V(f.x + f.width, f.y + f.height),
                       panel.InputFrame().storageBackground ? STORAGE_BG : FRAME_BG, rounding * 0.8F);
    }
    for (const auto& [item, rect] : entry.items) {
      const float iconSize = 11.0F * unit * item->Scale();
      const ImVec2 iconCentre{rect.CentreX(), rect.y + 7.0F * unit};
      if (item->Pulse()) {
        // A candidate for the selection: a ring and a pointer over it, pulsing with the item.
        d->AddCircleFilled(iconCentre, iconSize * 0.62F, WithAlpha(YELLOW, 0.35F), 24);
        d->AddCircle(iconCentre, iconSize * 0.62F, YELLOW, 24, 1.5F * unit * item->Scale());
        const float bob = 1.5F * unit * std::sin(static_cast<float>(time) * 6.0F);
        IconArrowDown(d, V(iconCentre.x, rect.y - 5.0F * unit + bob), 3.5F * unit, YELLOW);
      }
      if (item->ShowsDonePicture()) {
        d->AddCircleFilled(iconCentre, iconSize * 0.5F, GREEN, 24);
        IconTick(d, iconCentre, iconSize * 0.45F, WHITE, item->DoneFill());
      } else if (item->ShowsName()) {
        CentredText(d, item->NameText(), iconCentre, 5.0F * unit, WHITE);
      } else {
        Picture(d, _art, item->Picture(), iconCentre, iconSize);
      }
      const ImVec2 textCentre{rect.CentreX(), rect.y + rect.height - 4.5F * unit};
      if (item->IsImageInf()) {
        IconInfinity(d, textCentre, 4.5F * unit, WHITE);
      } else if (item->TextVisible() && !item->Text().empty()) {
        const economy::ItemColor c = item->TextColor();
        CentredText(d, item->Text(), textCentre, 7.0F * unit, ToColour(c.r, c.g, c.b, c.a));
      }
      if (item->HasRoute()) {
        // A running route: a small route mark at the corner besides the count's colour.
        const ImVec2 mark{rect.x + rect.width - 3.0F * unit, rect.y + 2.5F * unit};
        d->AddCircleFilled(mark, 2.8F * unit, GREEN, 12);
        IconRoutes(d, mark, 2.2F * unit, WHITE);
      }
    }
    if (g.levelUpButton) {
      const economy::BuildResourcesPanel::LevelUpButton& button = panel.Button();
      const UiRect& b = *g.levelUpButton;
      const float pulse = button.animated ? 1.0F + 0.06F * std::sin(static_cast<float>(time) * 5.0F) : 1.0F;
      const ImVec2 centre{b.CentreX(), b.CentreY()};
      const float radius = b.width * 0.5F * pulse;
      d->AddCircleFilled(V(centre.x + 1.5F, centre.y + 2.0F), radius, SHADOW, 24);
      d->AddCircleFilled(centre, radius, LevelUpColour(button.icon), 24);
      d->AddCircle(centre, radius, WHITE, 24, 1.2F * unit);
      LevelUpIcon(d, button.icon, centre, radius * 0.8F);
      if (button.lockTextVisible) {
        CentredText(d, button.lockText, V(centre.x + radius * 0.7F, centre.y + radius * 0.7F), 6.0F * unit, YELLOW);
      }
    }
    if (g.buyOffer) {
      const economy::BuildResourcesPanel::BuyOffer& offer = panel.Offer();
      const UiRect& o = *g.buyOffer;
      Card(d, o, offer.confirm ? GREEN : ORANGE, o.height * 0.5F);
      const ImVec2 iconCentre{o.x + o.height * 0.6F, o.CentreY()};
      Picture(d, _art, "art/resources/banks.svg", iconCentre, o.height * 0.7F);
      const std::string text = offer.confirm ? offer.confirmText : offer.priceText;
      CentredText(d, text, V(o.CentreX() + o.height * 0.3F, o.CentreY()), 7.0F * unit, WHITE);
      if (offer.confirm) {
        IconTick(d, V(o.x + o.width - o.height * 0.55F, o.CentreY()), o.height * 0.35F, WHITE);
      }
    }
  }
  (void)unit;
}

void ScreensPainter::RoadMode(game::GameInstaller& game, const ScreenFrame& frame, double time) {
  const game::RoadModeParts& parts = game.roadMode();
  if (parts.editing == nullptr || parts.price == nullptr) {
    return;
  }
  const roads::RoadEditing& editing = *parts.editing;
  const roads::RoadPrice& price = *parts.price;
  const RoadModeFrame& road = frame.road;
  const float s = frame.scale;
  ImDrawList* d = ImGui::GetBackgroundDrawList();

  const float markerSize = 14.0F * s;
  auto lift = [&](const RoadMarkerFrame& marker, double phase) {
    return marker.bobbing ? markerSize * 0.35F * (1.0F + std::sin(static_cast<float>(time * 4.0 + phase))) : 0.0F;
  };
  if (road.start.shown) {
    StartMarker(d, V(road.start.at.x, road.start.at.y), markerSize, lift(road.start, 0.0));
  }
  if (road.target.shown) {
    TargetMarker(d, V(road.target.at.x, road.target.at.y), markerSize, lift(road.target, PI));
  }

  if (editing.HintVisible() && !editing.HintText().empty()) {
    const float size = ROAD_HINT_TEXT_SIZE * s;
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 10000.0F, 0.0F, editing.HintText().c_str());
    const float windowWidth = ImGui::GetMainViewport()->Size.x;
    const UiRect box = RoadHintBox(extent.x, windowWidth, s);
    Card(d, box, PANEL_BG, box.height * 0.5F);
    CentredText(d, editing.HintText(), V(box.CentreX(), box.CentreY()), size, WHITE);
  }

  if (road.priceShown) {
    Card(d, road.price.box, PANEL_BG, 10.0F * s);
    const auto& items = price.PriceItems();
    for (std::size_t i = 0; i < items.size() && i < road.price.items.size(); ++i) {
      const roads::RoadPrice::PriceItem& item = items[i];
      const UiRect& cell = road.price.items[i];
      const ImVec2 icon{cell.CentreX(), cell.y + cell.height * 0.36F};
      Picture(d, _art, item.sprite, icon, cell.height * 0.5F);
      const roads::RoadPrice::Color c = item.color;
      CentredText(d, item.text, V(cell.CentreX(), cell.y + cell.height * 0.82F), 16.0F * s,
                  ToColour(c.r, c.g, c.b, c.a));
      if (item.color == roads::RoadPrice::RED) {
        // Short of it: a warning badge on the icon, not only the red count.
        const ImVec2 badge{cell.x + cell.width - 11.0F * s, cell.y + 9.0F * s};
        d->AddCircleFilled(badge, 8.0F * s, RED, 16);
        d->AddCircle(badge, 8.0F * s, WHITE, 16, 1.5F * s);
        CentredText(d, "!", badge, 14.0F * s, WHITE);
      }
    }
  }

  if (!price.RootActive()) {
    return;
  }
  auto button = [&](const RoadButtonFrame& b, ImU32 colour) {
    const ImVec2 c{b.rect.CentreX(), b.rect.CentreY()};
    const float alpha = b.clickable ? 1.0F : 0.55F;
    d->AddCircleFilled(V(c.x + 2.0F, c.y + 3.0F), b.rect.width * 0.5F, WithAlpha(SHADOW, alpha), 32);
    d->AddCircleFilled(c, b.rect.width * 0.5F, WithAlpha(b.clickable ? colour : GREY, alpha), 32);
    d->AddCircle(c, b.rect.width * 0.5F, WithAlpha(WHITE, alpha), 32, 2.5F * s);
    return c;
  };
  const float iconRadius = ROAD_BUTTON_SIZE * s * 0.35F;
  // Drawn last to first, so that the confirm button, the one nearest the player's thumb, lies on top.
  if (road.cancel.shown) {
    IconCross(d, button(road.cancel, ORANGE), iconRadius, WHITE);
  }
  if (road.remove.shown) {
    IconBin(d, button(road.remove, RED), iconRadius, WHITE);
  }
  if (road.ok.shown) {
    using Sprite = roads::RoadPrice::ConfirmSprite;
    switch (price.OkSprite()) {
      case Sprite::Ok:
        IconTick(d, button(road.ok, GREEN), iconRadius, WHITE);
        break;
      case Sprite::Upgrade:
        IconArrowUp(d, button(road.ok, BLUE), iconRadius, WHITE);
        break;
      case Sprite::LockLevel:
        IconLock(d, button(road.ok, GREY), iconRadius, WHITE);
        break;
    }
    if (price.LockLevelVisible() && !price.LockLevelText().empty()) {
      // The profile level that opens the road level, on a badge at the button's corner.
      const ImVec2 badge{road.ok.rect.x + road.ok.rect.width * 0.85F, road.ok.rect.y + road.ok.rect.height * 0.85F};
      d->AddCircleFilled(badge, 12.0F * s, PANEL_BG, 16);
      d->AddCircle(badge, 12.0F * s, YELLOW, 16, 1.5F * s);
      CentredText(d, price.LockLevelText(), badge, 15.0F * s, YELLOW);
    }
  }
}

void ScreensPainter::VehicleChoice(game::GameInstaller& game, const ScreenFrame& frame) {
  if (!frame.vehicleChoice.shown) {
    return;
  }
  const routes::HarvestScrollView& view = *game.screens().vehicleChoice;
  const float s = frame.scale;
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  const UiRect& band = frame.vehicleChoice.band;
  Card(d, band, PANEL_BG, 16.0F * s);
  const float font = 18.0F * s;
  d->AddText(ImGui::GetFont(), font, V(band.x + 14.0F * s, band.y + 8.0F * s), WHITE, view.DescriptionText().c_str());
  if (view.EmptyStateVisible()) {
    const std::string empty = Text("HarvestEmpty", "No free vehicle can carry this");
    CentredText(d, empty, V(band.CentreX(), band.CentreY() + 12.0F * s), font, YELLOW);
  }
  for (const auto& [row, rect] : frame.vehicleChoice.rows) {
    const routes::HarvestScrollItem::Color tint = row->ImageTint();
    const bool grey = tint.r < 0.99F || tint.g < 0.99F || tint.b < 0.99F;
    Card(d, rect, row->Selected() ? IM_COL32(62, 170, 196, 255) : IM_COL32(255, 255, 255, 44), 12.0F * s);
    if (row->Selected()) {
      d->AddRect(V(rect.x, rect.y), V(rect.x + rect.width, rect.y + rect.height), YELLOW, 12.0F * s, 0, 3.0F * s);
      const ImVec2 badge{rect.x + 14.0F * s, rect.y + 14.0F * s};
      d->AddCircleFilled(badge, 11.0F * s, YELLOW, 16);
      IconTick(d, badge, 9.0F * s, IM_COL32(24, 58, 74, 255));
    }
    const ImVec2 iconCentre{rect.CentreX(), rect.y + rect.height * 0.42F};
    Picture(d, _art, row->Sprite(), iconCentre, rect.width * 0.62F, ToColour(tint.r, tint.g, tint.b, tint.a));
    if (grey) {
      // Not fit for this resource: a crossed circle, not only the grey.
      d->AddCircle(iconCentre, rect.width * 0.26F, RED, 24, 3.0F * s);
      d->AddLine(V(iconCentre.x - rect.width * 0.18F, iconCentre.y + rect.width * 0.18F),
                 V(iconCentre.x + rect.width * 0.18F, iconCentre.y - rect.width * 0.18F), RED, 3.0F * s);
    }
    CentredText(d, row->LevelText(), V(rect.CentreX(), rect.y + rect.height - 14.0F * s), 16.0F * s, WHITE);
    const ImVec2 marker{rect.x + rect.width - 14.0F * s, rect.y + rect.height - 34.0F * s};
    if (row->AvailableMarker()) {
      d->AddCircleFilled(marker, 10.0F * s, GREEN, 16);
      IconTick(d, marker, 8.0F * s, WHITE);
    } else if (row->BusyMarker()) {
      d->AddCircleFilled(marker, 10.0F * s, ORANGE, 16);
      IconClock(d, marker, 10.0F * s, WHITE);
    }
    if (row->DeleteButton()) {
      const UiRect del = RowDeleteButton(rect, s);
      d->AddCircleFilled(V(del.CentreX(), del.CentreY()), del.width * 0.5F, RED, 16);
      IconCross(d, V(del.CentreX(), del.CentreY()), del.width * 0.45F, WHITE);
    }
  }
}

void ScreensPainter::Menu(const ScreenFrame& frame, double time) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  auto button = [&](const UiRect& r, ImU32 colour) {
    const ImVec2 c{r.CentreX(), r.CentreY()};
    d->AddCircleFilled(V(c.x + 2.0F, c.y + 3.0F), r.width * 0.5F, SHADOW, 32);
    d->AddCircleFilled(c, r.width * 0.5F, colour, 32);
    d->AddCircle(c, r.width * 0.5F, WHITE, 32, 2.5F * frame.scale);
    return c;
  };
  const float r = 64.0F * frame.scale * 0.5F;
  if (frame.roadButton) {
    const bool roadMode = frame.roadButtonActive;
    const ImVec2 c = button(frame.menu.road, roadMode ? BLUE : ORANGE);
    IconRoad(d, c, r * 0.7F, WHITE, roadMode ? BLUE : ORANGE);
    if (roadMode) {
      // In road mode the button ends it: a cross badge and a ring that breathes.
      const float breathe = 1.0F + 0.08F * std::sin(static_cast<float>(time) * 4.0F);
      d->AddCircle(c, r * 1.1F * breathe, YELLOW, 32, 3.0F * frame.scale);
      const ImVec2 badge{c.x + r * 0.7F, c.y - r * 0.7F};
      d->AddCircleFilled(badge, r * 0.32F, RED, 16);
      IconCross(d, badge, r * 0.3F, WHITE);
    }
  }
  if (frame.routesButton) {
    const ImVec2 c = button(frame.menu.routes, ORANGE);
    IconRoutes(d, c, r * 0.7F, WHITE);
  }
  if (frame.settingsButton) {
    const ImVec2 c = button(frame.menu.settings, ORANGE);
    IconGear(d, c, r * 0.7F, WHITE, ORANGE);
  }
}

void ScreensPainter::TopBar(game::GameInstaller& game, const ScreenFrame& frame, GameScreenActions& actions) {
  game::SceneScreens& screens = game.screens();
  const game::GameController& controller = game.gameController();
  auto sprite = [&controller](std::string_view name) {
    const economy::GlobalResource* resource = controller.FindGlobalResource(name);
    return resource != nullptr ? resource->Sprite() : std::string();
  };
  struct Counter {
    std::string icon;
    std::string text;
    bool electricity = false;
  };
  std::vector<Counter> counters;
  const bool globalShown =
      screens.hideMenu == nullptr || screens.hideMenu->Visible(shell::MenuElement::GlobalResourcePanel);
  if (globalShown && screens.peopleView) {
    counters.push_back({sprite("People"), screens.peopleView->Text()});
  }
  if (globalShown && screens.electricityView) {
    counters.push_back({sprite("Electricity"), screens.electricityView->Text(), true});
  }
  if (globalShown && screens.banksView) {
    counters.push_back({sprite("Banks"), BanksText(screens.banksView->Text())});
  }
  for (const auto& available : screens.availableVehicles) {
    if (available) {
      counters.push_back({available->Sprite(), available->Text()});
    }
  }
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float margin = 10.0F * frame.scale;
  ImGui::SetNextWindowPos(
      V(viewport->Pos.x + viewport->Size.x * 0.5F, viewport->Pos.y + margin + frame.menu.barOffsetY), ImGuiCond_Always,
      V(0.5F, 0.0F));
  ImVec2 electricityAt{};
  if (ImGui::Begin("##topbar", nullptr, PLAIN_WINDOW)) {
    const float iconSize = ImGui::GetTextLineHeight() * 1.35F;
    bool first = true;
    for (const Counter& counter : counters) {
      if (!first) {
        ImGui::SameLine(0.0F, 22.0F * frame.scale);
      }
      first = false;
      ImGui::BeginGroup();
      ImGui::Image(static_cast<ImTextureID>(_art.Get(counter.icon)), V(iconSize, iconSize));
      ImGui::SameLine();
      ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (iconSize - ImGui::GetTextLineHeight()) * 0.5F);
      ImGui::TextUnformatted(counter.text.c_str());
      ImGui::EndGroup();
      if (counter.electricity) {
        // The electricity counter is a button: it opens its help.
        if (ImGui::IsItemClicked()) {
          actions.TapElectricity();
        }
        KeepTarget(std::string(ELECTRICITY_KEY));
        electricityAt = V(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
      }
    }
    KeepOverlay();
  }
  ImGui::End();
  if (screens.resourcesHelp && screens.resourcesHelp->Visible()) {
    ImGui::SetNextWindowPos(V(electricityAt.x, electricityAt.y + 14.0F * frame.scale));
    ImGui::SetNextWindowSize(V(340.0F * frame.scale, 0.0F));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1.0F, 0.97F, 0.86F, 0.97F));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.1F, 0.2F, 0.26F, 1.0F));
    if (ImGui::Begin("##electricityhelp", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs)) {
      ImGui::TextWrapped("%s", screens.resourcesHelp->Text().c_str());
    }
    ImGui::End();
    ImGui::PopStyleColor(2);
  }
}

void ScreensPainter::Toasts(game::GameInstaller& game, const ScreenFrame& frame, double time) {
  const auto& toasts = game.screens().toasts.Toasts();
  if (toasts.empty()) {
    return;
  }
  ImDrawList* d = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float size = 22.0F * frame.scale;
  const float pad = 14.0F * frame.scale;
  float stack[3] = {0.0F, 0.0F, 0.0F};
  for (const auto& toast : toasts) {
    const float alpha = ToastAlpha(time, toast.expiresAt);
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
        y = viewport->Size.y * 0.72F - stack[slot];
        break;
    }
    stack[slot] += extent.y + pad * 2.5F;
    const float x = viewport->Size.x * 0.5F - extent.x * 0.5F;
    d->AddRectFilled(V(x - pad, y - pad * 0.6F), V(x + extent.x + pad, y + extent.y + pad * 0.6F),
                     WithAlpha(IM_COL32(20, 30, 38, 235), alpha), (extent.y + pad) * 0.5F);
    d->AddText(font, size, V(x, y), WithAlpha(WHITE, alpha), toast.text.c_str(), nullptr, viewport->Size.x * 0.7F);
  }
}

void ScreensPainter::KeepTarget(std::string key) {
  // Only the part of the button that shows can be tapped: a body that scrolls clips its rows.
  ImDrawList* d = ImGui::GetWindowDrawList();
  const ImVec2 clipMin = d->GetClipRectMin();
  const ImVec2 clipMax = d->GetClipRectMax();
  const ImVec2 min{std::max(ImGui::GetItemRectMin().x, clipMin.x), std::max(ImGui::GetItemRectMin().y, clipMin.y)};
  const ImVec2 max{std::min(ImGui::GetItemRectMax().x, clipMax.x), std::min(ImGui::GetItemRectMax().y, clipMax.y)};
  if (_targets == nullptr || max.x <= min.x || max.y <= min.y) {
    return;
  }
  // ImGui presses these itself when the pointer's events reach it; the target only tells a script where they are.
  _targets->Add(std::move(key), {min.x, min.y, max.x - min.x, max.y - min.y}, nullptr);
}

bool ScreensPainter::Button(const std::string& label, ImVec2 size, std::string key) {
  const bool pressed = ImGui::Button(label.c_str(), size);
  KeepTarget(std::move(key));
  return pressed;
}

void ScreensPainter::BeginBody(const char* id, int footerRows) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float footer = static_cast<float>(footerRows) * ImGui::GetFrameHeightWithSpacing();
  const float room = std::max(ImGui::GetFrameHeight(), MaxWindowHeight() - ImGui::GetCursorPosY() - footer -
                                                           style.WindowPadding.y - style.ItemSpacing.y);
  // The body's height is what its content took last frame, so the window shrinks to fit it; the first frame gives it
  // all the room there is.
  const auto measured = _bodyHeights.find(id);
  const float height = measured != _bodyHeights.end() ? std::min(measured->second, room) : room;
  ImGui::BeginChild(id, V(0.0F, height), false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav);
}

void ScreensPainter::EndBody(const char* id) {
  _bodyHeights[id] = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
  ImGui::EndChild();
}

void ScreensPainter::Alerts(game::GameInstaller& game, const ScreenFrame& frame) {
  const std::vector<shell::AlertDialog*> open = game.screens().alerts.OpenDialogs();
  if (open.empty()) {
    return;
  }
  _modal = true;
  shell::AlertDialog& dialog = *open.back();
  Dim("##alertdim");
  const std::string id = "##alert" + std::to_string(dialog.Id());
  BeginCentred(id.c_str(), 560.0F * frame.scale);
  // The title stays above the scrolling text: the corner cross stands on it, outside the body, which would take its
  // taps.
  if (!dialog.Title().empty()) {
    Heading(dialog.Title());
  }
  BeginBody("##alertbody", 1);
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(dialog.Text().c_str());
  ImGui::PopTextWrapPos();
  EndBody("##alertbody");
  // The press runs after the window is closed: it destroys the dialog.
  enum class Press { None, First, Second, Cancel } press = Press::None;
  const float width = ImGui::GetContentRegionAvail().x;
  const bool two = dialog.Btn2Visible();
  const float buttonWidth = two ? (width - ImGui::GetStyle().ItemSpacing.x) * 0.5F : width;
  if (Button(dialog.BtnText(), V(buttonWidth, 0.0F), "alert:0")) {
    press = Press::First;
  }
  if (two) {
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.24F, 0.67F, 0.77F, 1.0F));
    if (Button(dialog.Btn2Text(), V(buttonWidth, 0.0F), "alert:1")) {
      press = Press::Second;
    }
    ImGui::PopStyleColor();
  }
  if (dialog.CancelVisible()) {
    const ImVec2 corner{ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 40.0F * frame.scale,
                        ImGui::GetWindowPos().y + 8.0F * frame.scale};
    ImGui::SetCursorScreenPos(corner);
    if (ImGui::InvisibleButton("##cancel", V(32.0F * frame.scale, 32.0F * frame.scale))) {
      press = Press::Cancel;
    }
    KeepTarget("alert:cancel");
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 c{corner.x + 16.0F * frame.scale, corner.y + 16.0F * frame.scale};
    d->AddCircleFilled(c, 15.0F * frame.scale, RED, 16);
    IconCross(d, c, 13.0F * frame.scale, WHITE);
  }
  ImGui::End();
  switch (press) {
    case Press::First:
      dialog.PressBtn();
      break;
    case Press::Second:
      dialog.PressBtn2();
      break;
    case Press::Cancel:
      dialog.PressCancel();
      break;
    case Press::None:
      break;
  }
}

void ScreensPainter::Settings(game::GameInstaller& game, const ScreenFrame& frame) {
  shell::SettingsView* settings = game.screens().settings.get();
  if (settings == nullptr || !settings->Active()) {
    return;
  }
  _modal = true;
  Dim("##settingsdim");
  BeginCentred("##settings", 620.0F * frame.scale);
  Heading(Text("Settings/Title", "Settings"));
  const std::string on = Text("Settings/On", "On");
  const std::string off = Text("Settings/Off", "Off");
  enum class Press { None, Sound, Music, Notify, Language, Languages, Copy, Invite, Close, Quit } press = Press::None;
  std::optional<std::size_t> chosen;
  // The closing buttons stay on the screen; everything above them scrolls when the interface is too large.
  BeginBody("##settingsbody", 1);
  if (Switch(Text("Settings/Sound", "Sound").c_str(), settings->SoundOn(), on, off)) {
    press = Press::Sound;
  }
  KeepTarget("settings:sound");
  if (Switch(Text("Settings/Music", "Music").c_str(), settings->MusicOn(), on, off)) {
    press = Press::Music;
  }
  KeepTarget("settings:music");
  if (Switch(Text("Settings/Notifications", "Notifications").c_str(), settings->NotifyOn(), on, off)) {
    press = Press::Notify;
  }
  KeepTarget("settings:notify");
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(Text("Settings/Language", "Language").c_str());
  ImGui::SameLine(ImGui::GetWindowWidth() * 0.52F);
  const float half = ImGui::GetContentRegionAvail().x;
  if (Button(settings->LanguageButtonText(), V(half * 0.62F, 0.0F), "settings:language")) {
    press = Press::Language;
  }
  ImGui::SameLine();
  if (Button("...", V(ImGui::GetContentRegionAvail().x, 0.0F), "settings:languages")) {
    press = Press::Languages;
  }
  if (settings->LanguagePanelVisible()) {
    ImGui::Indent();
    const auto& names = settings->LanguageButtons();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool current = static_cast<int>(i) == settings->IndexLang();
      // The current language carries a tick as well as the highlight.
      const std::string label = (current ? "> " : "   ") + names[i] + "##lang" + std::to_string(i);
      if (ImGui::Selectable(label.c_str(), current)) {
        chosen = i;
      }
      KeepTarget("settings:lang:" + std::to_string(i));
    }
    ImGui::Unindent();
  }
  ImGui::Separator();
  ImGui::TextUnformatted(Text("Settings/InterfaceSize", "Interface size").c_str());
  float ui = _uiSetting;
  ImGui::SetNextItemWidth(-1.0F);
  if (ImGui::SliderFloat("##uiscale", &ui, MIN_UI_SCALE_SETTING, MAX_UI_SCALE_SETTING, "%.2fx")) {
    _uiSetting = ClampUiSetting(ui);
    _store.SetFloat(UI_SCALE_KEY, _uiSetting);
  }
  KeepTarget("settings:uiscale");
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    _store.Flush();
  }
  ImGui::TextUnformatted(Text("Settings/TextSize", "Text size").c_str());
  float text = _textSetting;
  ImGui::SetNextItemWidth(-1.0F);
  if (ImGui::SliderFloat("##textscale", &text, MIN_UI_SCALE_SETTING, MAX_UI_SCALE_SETTING, "%.2fx")) {
    _textSetting = ClampUiSetting(text);
    _store.SetFloat(UI_TEXT_SCALE_KEY, _textSetting);
  }
  KeepTarget("settings:textscale");
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    _store.Flush();
  }
  ImGui::Separator();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(settings->UserIdText().c_str());
  ImGui::SameLine();
  if (Button(Text("Settings/Copy", "Copy"), V(0.0F, 0.0F), "settings:copy")) {
    press = Press::Copy;
  }
  ImGui::SameLine();
  if (Button(Text("Settings/Invite", "Invite a friend"), V(-1.0F, 0.0F), "settings:invite")) {
    press = Press::Invite;
  }
  EndBody("##settingsbody");
  const float footerWidth = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5F;
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.24F, 0.67F, 0.77F, 1.0F));
  if (Button(Text("Settings/Close", "Close"), V(footerWidth, 0.0F), "settings:close")) {
    press = Press::Close;
  }
  ImGui::PopStyleColor();
  ImGui::SameLine();
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.47F, 0.5F, 0.53F, 1.0F));
  if (Button(Text("Settings/Quit", "Quit"), V(footerWidth, 0.0F), "settings:quit")) {
    press = Press::Quit;
  }
  ImGui::PopStyleColor();
  ImGui::End();
  if (chosen) {
    settings->ChooseLanguage(*chosen);
  }
  switch (press) {
    case Press::Sound:
      settings->SoundChange();
      break;
    case Press::Music:
      settings->MusicChange();
      break;
    case Press::Notify:
      settings->NotifyChange();
      break;
    case Press::Language:
      settings->ChangeLanguage();
      break;
    case Press::Languages:
      if (settings->LanguagePanelVisible()) {
        settings->CloseLanguages();
      } else {
        settings->OpenLanguages();
      }
      break;
    case Press::Copy:
      settings->CopyUserId();
      break;
    case Press::Invite:
      settings->ShowReferrerDialog();
      break;
    case Press::Close:
      settings->Hide();
      break;
    case Press::Quit:
      // The way out saves everything, as closing the window does.
      game.screens().platform.frameLoop.RequestQuit();
      break;
    case Press::None:
      break;
  }
}

void ScreensPainter::LevelUp(game::GameInstaller& game, const ScreenFrame& frame) {
  game::LevelUpWindowPlaceholder& window = game.levelUpWindow();
  const auto* build = dynamic_cast<const economy::LevelBuild*>(window.ShownBuild());
  if (!window.Active() || build == nullptr) {
    return;
  }
  _modal = true;
  Dim("##levelupdim");
  BeginCentred("##levelup", 520.0F * frame.scale);
  Heading(_localization.Get(build->Title()));
  // "{0} {1}": the level's number, then the word.
  const std::string word = Text("level", "level");
  const std::string levels =
      std::to_string(build->Level() - 1) + " " + word + "  >  " + std::to_string(build->Level()) + " " + word;
  ImGui::TextUnformatted(levels.c_str());
  ImGui::Spacing();
  bool close = false;
  if (Button(Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "levelup:close")) {
    close = true;
  }
  ImGui::End();
  if (close) {
    window.Close();
  }
}

void ScreensPainter::LaterWindows(game::GameInstaller& game, const ScreenFrame& frame) {
  // No vehicles are sold yet: a tap that would open the shop says where vehicles come from instead.
  const int shopOpens = game.routeParts().screens.garageShopOpens;
  if (shopOpens > _shopOpensSeen) {
    _laterText = Text("Shop/Closed", "The shop is not open yet. New vehicles come from the garage's level-ups.");
    _shopOpensSeen = shopOpens;
  }
  if (_laterText.empty()) {
    return;
  }
  _modal = true;
  Dim("##laterdim");
  BeginCentred("##later", 520.0F * frame.scale);
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(_laterText.c_str());
  ImGui::PopTextWrapPos();
  if (Button(Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "shop:close")) {
    _laterText.clear();
  }
  ImGui::End();
}

void ScreensPainter::VehicleList(game::GameInstaller& game, const ScreenFrame& frame, GameScreenActions& actions) {
  if (!actions.vehicleListRequested) {
    return;
  }
  _modal = true;
  Dim("##vehiclelistdim");
  BeginCentred("##vehiclelist", 560.0F * frame.scale);
  Heading(Text("VehicleList/Title", "Vehicles and routes"));
  // Each of the player's vehicles with the route it drives, or free.
  BeginBody("##vehiclelistbody", 1);
  const std::string free = Text("VehicleList/Free", "free");
  for (const auto& harvest : game.routeController().GetHarvests()) {
    std::string line = _localization.Get(harvest->Title()) + " " + std::to_string(harvest->Tier()) + ": ";
    if (harvest->FromBuild() != nullptr && harvest->ToBuild() != nullptr && harvest->Resource() != nullptr) {
      line += _localization.Get(harvest->Resource()->Title()) + ", " +
              _localization.Get(harvest->FromBuild()->Title()) + " > " + _localization.Get(harvest->ToBuild()->Title());
    } else {
      line += free;
    }
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(line.c_str());
    ImGui::PopTextWrapPos();
  }
  EndBody("##vehiclelistbody");
  if (Button(Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "vehiclelist:close")) {
    actions.vehicleListRequested = false;
  }
  ImGui::End();
}

bool ScreensPainter::CloseTopmost(game::GameInstaller& game, GameScreenActions& actions) {
  // The same order as the drawing, topmost first.
  const std::vector<shell::AlertDialog*> open = game.screens().alerts.OpenDialogs();
  if (!open.empty()) {
    open.back()->PressCancel();
    return true;
  }
  if (!_laterText.empty()) {
    _laterText.clear();
    return true;
  }
  if (game.levelUpWindow().Active()) {
    game.levelUpWindow().Close();
    return true;
  }
  if (actions.vehicleListRequested) {
    actions.vehicleListRequested = false;
    return true;
  }
  shell::SettingsView* settings = game.screens().settings.get();
  if (settings != nullptr && settings->Active()) {
    settings->Hide();
    return true;
  }
  return false;
}

}  // namespace quorvale::app
