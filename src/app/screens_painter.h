#pragma once

#include <memory>
#include <vector>

#include "app/scene_actions.h"
#include "app/scene_view.h"
#include "app/screen_model.h"
#include "app/ui_targets.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::app {

class ArtLibrary;
class PaintContext;

// Draws the game's screens with Dear ImGui each frame, one painter per screen (screen_painters.h), in the order they
// stack: the building panels, road mode, the vehicle choice panel, the heads-up menu with its counters and help,
// toasts, then the windows (settings, vehicle list, level-up, the shop's notice) and the alert dialogs on top.
class ScreensPainter {
 public:
  ScreensPainter(ArtLibrary& art, const platform::Localization& localization);
  ~ScreensPainter();
  ScreensPainter(const ScreensPainter&) = delete;
  ScreensPainter& operator=(const ScreensPainter&) = delete;

  // Draws the screens and adds the targets of the windows' buttons to `targets` ("settings:close", "alert:0"), which
  // ImGui presses itself.
  void Paint(const SceneView& scene, const ScreenFrame& frame, SceneActions& actions, UiTargets& targets);
  // Closes the topmost window or dialog (Escape); false when none is open.
  static bool CloseTopmost(const SceneView& scene, SceneActions& actions);

  // Boxes of the ImGui windows drawn this frame, which lie over the targets.
  const std::vector<UiRect>& Overlays() const;
  // A dialog or full window takes every tap this frame.
  bool Modal() const;

 private:
  // Kept out of the header: ImGui is the face's own, and its tests do not compile against it.
  std::unique_ptr<PaintContext> _paint;
};

}  // namespace quorvale::app
