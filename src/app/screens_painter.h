#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/screen_model.h"
#include "app/ui_targets.h"

namespace quorvale::platform {
class Localization;
class PreferenceStore;
}  // namespace quorvale::platform

struct ImVec2;

namespace quorvale::app {

class ArtLibrary;

// Stored preferences of the interface: its size, and the text's size within it.
inline constexpr std::string_view UI_SCALE_KEY = "UiScale";
inline constexpr std::string_view UI_TEXT_SCALE_KEY = "UiTextScale";

// Draws the game's screens with Dear ImGui from their view-models, each frame: the building panels, road mode's
// markers, hint, price panel and buttons, the vehicle choice panel, the heads-up menu with its counters and help,
// toasts, alerts, the settings window and the vehicle list. The panels, rows and menu buttons are drawn
// from the frame's layout, whose targets take their taps; the windows and dialogs are ImGui's own and take theirs
// directly.
class ScreensPainter {
 public:
  ScreensPainter(ArtLibrary& art, const platform::Localization& localization, platform::PreferenceStore& store);

  // The player's stored interface and text sizes (1 when none is stored).
  float UiSetting() const { return _uiSetting; }
  float TextSetting() const { return _textSetting; }

  // Draws the screens and adds the targets of the windows' buttons to `targets` ("settings:close", "alert:0"), which
  // ImGui presses itself.
  void Paint(game::GameInstaller& game, const ScreenFrame& frame, GameScreenActions& actions, UiTargets& targets,
             double time);
  // Closes the topmost window or dialog (Escape); false when none is open.
  bool CloseTopmost(game::GameInstaller& game, GameScreenActions& actions);

  // Boxes of the ImGui windows drawn this frame, which lie over the targets.
  const std::vector<UiRect>& Overlays() const { return _overlays; }
  // A dialog or full window takes every tap this frame.
  bool Modal() const { return _modal; }

 private:
  std::string Text(std::string_view term, std::string_view fallback) const;
  void Panels(const ScreenFrame& frame, double time);
  void RoadMode(game::GameInstaller& game, const ScreenFrame& frame, double time);
  void VehicleChoice(game::GameInstaller& game, const ScreenFrame& frame);
  void Menu(const ScreenFrame& frame, double time);
  void TopBar(game::GameInstaller& game, const ScreenFrame& frame, GameScreenActions& actions);
  void Toasts(game::GameInstaller& game, const ScreenFrame& frame, double time);
  void Alerts(game::GameInstaller& game, const ScreenFrame& frame);
  void Settings(game::GameInstaller& game, const ScreenFrame& frame);
  void VehicleList(game::GameInstaller& game, const ScreenFrame& frame);
  void LevelUp(game::GameInstaller& game, const ScreenFrame& frame);
  void KeepOverlay();
  // The last drawn item as a script's target, as far as it shows.
  void KeepTarget(std::string key);
  bool Button(const std::string& label, ImVec2 size, std::string key);
  // The scrolling part of a centred window, above `footerRows` rows of buttons that always show.
  void BeginBody(const char* id, int footerRows);
  void EndBody(const char* id);

  ArtLibrary& _art;
  const platform::Localization& _localization;
  platform::PreferenceStore& _store;
  float _uiSetting = 1.0F;
  float _textSetting = 1.0F;
  std::vector<UiRect> _overlays;
  bool _modal = false;
  UiTargets* _targets = nullptr;
  // The content height of each scrolling body in the last frame.
  std::map<std::string, float, std::less<>> _bodyHeights;
  // The openings of the shop still to come that were already shown, and the marked place now on screen.
};

}  // namespace quorvale::app
