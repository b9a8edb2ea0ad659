#include "app/paint_context.h"

#include <algorithm>

#include <SDL.h>
#include <imgui_internal.h>

#include "app/art_library.h"
#include "app/icons.h"
#include "platform/localization.h"

namespace quorvale::app {

namespace {

// The room a centred window may take: the screen less a margin, whatever the interface's size.
float WindowMargin() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  return 0.03F * std::min(viewport->Size.x, viewport->Size.y);
}

float MaxWindowHeight() {
  return ImGui::GetMainViewport()->Size.y - 2.0F * WindowMargin();
}

}  // namespace

void PaintContext::BeginFrame(UiTargets& targets, double time) {
  _targets = &targets;
  _time = time;
  _overlays.clear();
  _modal = false;
}

std::string PaintContext::Text(std::string_view term, std::string_view fallback) const {
  std::string text = _localization.Get(term);
  return text.empty() || text == term ? std::string(fallback) : text;
}

void PaintContext::KeepOverlay() {
  const ImVec2 at = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  _overlays.push_back({at.x, at.y, size.x, size.y});
}

void PaintContext::KeepTarget(std::string key) {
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

bool PaintContext::Button(const std::string& label, ImVec2 size, std::string key) {
  const bool pressed = ImGui::Button(label.c_str(), size);
  KeepTarget(std::move(key));
  return pressed;
}

void PaintContext::BeginBody(const char* id, int footerRows) {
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

void PaintContext::EndBody(const char* id) {
  _bodyHeights[id] = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
  ImGui::EndChild();
}

void Card(ImDrawList* d, const UiRect& r, ImU32 colour, float rounding) {
  d->AddRectFilled(V(r.x + 2.0F, r.y + 3.0F), V(r.x + r.width + 2.0F, r.y + r.height + 3.0F), SHADOW, rounding);
  d->AddRectFilled(V(r.x, r.y), V(r.x + r.width, r.y + r.height), colour, rounding);
}

void Picture(ImDrawList* d, ArtLibrary& art, const std::string& path, ImVec2 centre, float size, ImU32 tint) {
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

// The layers keep their order by being brought to the front as they are drawn, never by focus: a window given focus
// again each frame would cancel the press on its buttons before the release.
namespace {

// The dimmed layer, and whether a tap landed on it when `tellTaps`.
bool DimLayer(const char* id, bool tellTaps) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::SetNextWindowBgAlpha(0.45F);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  bool pressed = false;
  if (tellTaps) {
    ImGui::SetCursorPos(V(0.0F, 0.0F));
    pressed = ImGui::InvisibleButton("##outside", viewport->Size);
  }
  ImGui::End();
  ImGui::PopStyleVar();
  return pressed;
}

}  // namespace

bool Backdrop(const char* id) {
  return DimLayer(id, true);
}

void Dim(const char* id) {
  DimLayer(id, false);
}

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

bool Switch(const char* label, bool on, const std::string& onText, const std::string& offText) {
  ImGui::PushID(label);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label);
  ImGui::SameLine(ImGui::GetWindowWidth() * 0.52F);
  ImGui::PushStyleColor(ImGuiCol_Button, on ? SWITCH_ON : BUTTON_GREY);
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

}  // namespace quorvale::app
