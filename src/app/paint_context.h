#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "app/palette.h"
#include "app/ui_targets.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::app {

class ArtLibrary;

// What every screen's painter draws with in one frame: the art, the terms, the frame's tap targets, and what the
// painters tell the coordinator back (the ImGui windows' boxes, which lie over the targets, and whether a dialog or
// full window takes every tap).
class PaintContext {
 public:
  PaintContext(ArtLibrary& art, const platform::Localization& localization) : _art(art), _localization(localization) {}

  void BeginFrame(UiTargets& targets, double time);
  void EndFrame() { _targets = nullptr; }

  ArtLibrary& Art() const { return _art; }
  const platform::Localization& Localization() const { return _localization; }
  // Seconds of game time, for the pulses and bobs.
  double Time() const { return _time; }
  // The term's text, or `fallback` while the term tables lack it.
  std::string Text(std::string_view term, std::string_view fallback) const;

  // The current ImGui window lies over the targets under it.
  void KeepOverlay();
  // The window being drawn takes every tap this frame.
  void TakeEveryTap() { _modal = true; }
  // The last drawn item as a script's target, as far as it shows.
  void KeepTarget(std::string key);
  bool Button(const std::string& label, ImVec2 size, std::string key);
  // Where a target drawn earlier this frame stands, if it is drawn.
  std::optional<UiRect> FindTarget(std::string_view key) const {
    return _targets != nullptr ? _targets->Find(key) : std::nullopt;
  }
  // The scrolling part of a centred window, above `footerRows` rows of buttons that always show.
  void BeginBody(const char* id, int footerRows);
  void EndBody(const char* id);

  const std::vector<UiRect>& Overlays() const { return _overlays; }
  bool Modal() const { return _modal; }

 private:
  ArtLibrary& _art;
  const platform::Localization& _localization;
  UiTargets* _targets = nullptr;
  double _time = 0.0;
  std::vector<UiRect> _overlays;
  bool _modal = false;
  // The content height of each scrolling body in the last frame.
  std::map<std::string, float, std::less<>> _bodyHeights;
};

// A rounded box with its shadow.
void Card(ImDrawList* d, const UiRect& r, ImU32 colour, float rounding);
// A picture in a square box `size` wide, keeping its aspect ratio, centred.
void Picture(ImDrawList* d, ArtLibrary& art, const std::string& path, ImVec2 centre, float size, ImU32 tint = WHITE);
void CentredText(ImDrawList* d, const std::string& text, ImVec2 centre, float size, ImU32 colour);

// A window without decoration that sizes itself to its content and stays where it is put.
inline constexpr ImGuiWindowFlags PLAIN_WINDOW = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// A dimmed layer over everything before a dialog or full window, which takes the taps that miss it.
void Dim(const char* id);
// The same dimmed layer, telling whether a tap landed on it: a window that closes on a tap beside it (as a short tap
// beside it does on a phone) draws this instead.
bool Backdrop(const char* id);
// A window in the middle of the screen, `width` wide or as wide as the screen allows, growing with its content up to
// the screen's height; a body that would not fit scrolls inside it (see PaintContext::BeginBody). End it with
// ImGui::End.
void BeginCentred(const char* id, float width);
// A window's title line.
void Heading(const std::string& text);
// A switch: its state as a tick or a cross as well as by colour, and the word. True when pressed.
bool Switch(const char* label, bool on, const std::string& onText, const std::string& offText);

}  // namespace quorvale::app
