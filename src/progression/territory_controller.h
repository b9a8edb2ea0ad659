#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/map_content.h"

namespace quorvale::platform {
class Camera;
class Localization;
class Scheduler;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
}

namespace quorvale::progression {

// One thing the overlay shows of what lies inside: a resource a building there makes, or, for a building that makes
// none, its translated title.
struct TerritoryContent {
  std::string sprite;
  std::string title;

  friend bool operator==(const TerritoryContent&, const TerritoryContent&) = default;
};

// The overlay over one closed territory. While it is active the territory is closed: its outline takes the pointer,
// and it shows what lies inside and the lab level that opens it. The opening plays over a few seconds and ends with
// the overlay gone.
class TerritoryController {
 public:
  static constexpr std::string_view TERM_UNLOCKS_AT = "BuildInfo/UnlocksAt";
  static constexpr std::string_view STATE_DEFAULT = "Default";
  static constexpr std::string_view STATE_OPEN = "Open";
  static constexpr float PAN_SECONDS = 2.0F;
  static constexpr float LABEL_SHRINK_SECONDS = 0.5F;
  static constexpr float OPEN_SECONDS = 1.0F;

  struct Platform {
    platform::Scheduler& scheduler;
    platform::Tweens& tweens;
    platform::Camera& camera;
    const platform::Localization& localization;
  };

  // `labPosition` says where the exploration lab stands, none while the map has no lab.
  TerritoryController(Platform platform, const roads::InputController& input, economy::MapArea area,
                      std::vector<TerritoryContent> contents,
                      std::function<std::optional<hexmap::WorldPos>()> labPosition);
  TerritoryController(const TerritoryController&) = delete;
  TerritoryController& operator=(const TerritoryController&) = delete;

  void SetLevel(int32_t level);
  int32_t Level() const { return _level; }
  // "Opens at lab level N" in the current language.
  const std::string& LevelText() const { return _levelText; }
  // The label box's place, which quests also use as a camera target.
  hexmap::WorldPos GetCenter() const { return _area.centre; }
  const economy::MapArea& Area() const { return _area; }
  const std::vector<TerritoryContent>& Contents() const { return _contents; }
  // The outline's bounding box and its centre, which the shading covers.
  hexmap::WorldPos BoundsMin() const { return _boundsMin; }
  hexmap::WorldPos BoundsMax() const { return _boundsMax; }
  hexmap::WorldPos BoundsCentre() const;

  // Active: the territory is closed and the overlay shows.
  bool Active() const { return _active; }
  void SetActive(bool active);
  bool Contains(hexmap::WorldPos point) const { return _active && _area.Contains(point); }

  // A tap on the overlay shows the player the lab that opens it.
  void Click();
  // The opening: the camera pans here, the label shrinks, the overlay fades and goes. It starts once the input gate is
  // open; nothing happens while one plays.
  void OpenTerritory();
  bool Opening() const { return _opening; }

  // The animation's state, its label's scale and the overlay's opacity (1 until the fade of the "Open" state).
  std::string_view AnimationState() const { return _state; }
  float LabelScale() const { return _labelScale; }
  float Opacity() const { return _opacity; }

  bool Hovered() const { return _hovered; }
  // The manager tells the overlay where the pointer is; entering and leaving raise OnHovered and OnUnhovered.
  void SetHovered(bool hovered);

  Signal<> OnHovered;
  Signal<> OnUnhovered;
  std::function<void()> OnOpenEnd;

 private:
  void PlayOpening();
  void FinishOpening();

  Platform _platform;
  const roads::InputController& _input;
  economy::MapArea _area;
  std::vector<TerritoryContent> _contents;
  std::function<std::optional<hexmap::WorldPos>()> _labPosition;
  hexmap::WorldPos _boundsMin;
  hexmap::WorldPos _boundsMax;
  int32_t _level = 0;
  std::string _levelText;
  bool _active = true;
  bool _hovered = false;
  bool _opening = false;
  std::string_view _state = STATE_DEFAULT;
  float _labelScale = 1.0F;
  float _opacity = 1.0F;
  Connection _panTween;
  Connection _labelTween;
  Connection _fadeTween;
  // One handle per step, so that no step's handle is replaced while its own action runs.
  Connection _waitStep;
  Connection _panStep;
  Connection _openStep;
};

}  // namespace quorvale::progression
