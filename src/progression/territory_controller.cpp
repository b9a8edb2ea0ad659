#include "progression/territory_controller.h"

#include <algorithm>
#include <utility>

#include "common/fill.h"
#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/scheduler.h"
#include "platform/tweens.h"
#include "roads/input_controller.h"

namespace quorvale::progression {

TerritoryController::TerritoryController(Platform platform, const roads::InputController& input, economy::MapArea area,
                                         std::vector<TerritoryContent> contents,
                                         std::function<std::optional<hexmap::WorldPos>()> labPosition)
    : _platform(platform),
      _input(input),
      _area(std::move(area)),
      _contents(std::move(contents)),
      _labPosition(std::move(labPosition)) {
  if (!_area.outline.empty()) {
    _boundsMin = _boundsMax = _area.outline.front();
    for (const hexmap::WorldPos& point : _area.outline) {
      _boundsMin = {std::min(_boundsMin.x, point.x), std::min(_boundsMin.y, point.y), 0.0F};
      _boundsMax = {std::max(_boundsMax.x, point.x), std::max(_boundsMax.y, point.y), 0.0F};
    }
  }
}

hexmap::WorldPos TerritoryController::BoundsCentre() const {
  return {(_boundsMin.x + _boundsMax.x) * 0.5F, (_boundsMin.y + _boundsMax.y) * 0.5F, 0.0F};
}

void TerritoryController::SetLevel(int32_t level) {
  _level = level;
  _levelText = common::Fill(_platform.localization.Get(TERM_UNLOCKS_AT), "{level}", std::to_string(level));
}

void TerritoryController::SetActive(bool active) {
  _active = active;
  if (active) {
    // A closed territory shows its overlay whole, even when an opening was cut short by a reload.
    _panTween = {};
    _labelTween = {};
    _fadeTween = {};
    _waitStep = {};
    _panStep = {};
    _openStep = {};
    _opening = false;
    _state = STATE_DEFAULT;
    _labelScale = 1.0F;
    _opacity = 1.0F;
  }
}

void TerritoryController::SetHovered(bool hovered) {
  if (hovered == _hovered) {
    return;
  }
  _hovered = hovered;
  if (hovered) {
    OnHovered.Emit();
  } else {
    OnUnhovered.Emit();
  }
}

void TerritoryController::Click() {
  if (!_input.Enabled()) {
    return;
  }
  if (const std::optional<hexmap::WorldPos> lab = _labPosition ? _labPosition() : std::nullopt) {
    const platform::Camera::Vec3 target = _platform.camera.PanTarget();
    _platform.camera.SetPanTarget({lab->x, lab->y, target[2]});
  }
}

void TerritoryController::OpenTerritory() {
  if (!_active || _opening) {
    return;
  }
  _opening = true;
  // The level-up that opens a territory shows its window right after, which shuts the input gate; the camera sets off
  // from the next frame on, once the player is back on the map, so that the opening is seen.
  _waitStep = _platform.scheduler.WaitUntil([this] { return _input.Enabled(); }, [this] { PlayOpening(); });
}

void TerritoryController::PlayOpening() {
  platform::Camera& camera = _platform.camera;
  const platform::Camera::Vec3 from = camera.PanTarget();
  const platform::Camera::Vec3 to{_area.centre.x, _area.centre.y, from[2]};
  _panTween = _platform.tweens.TweenVec3(from, to, {.duration = PAN_SECONDS, .ease = platform::Ease::InOutSine},
                                         [&camera](std::array<float, 3> at) { camera.SetPanTarget(at); });
  _panStep = _platform.scheduler.Delay(PAN_SECONDS, [this] {
    _labelTween = _platform.tweens.TweenFloat(1.0F, 0.0F, {.duration = LABEL_SHRINK_SECONDS},
                                              [this](float scale) { _labelScale = scale; });
    _state = STATE_OPEN;
    _fadeTween = _platform.tweens.TweenFloat(1.0F, 0.0F, {.duration = OPEN_SECONDS, .ease = platform::Ease::InOutSine},
                                             [this](float opacity) { _opacity = opacity; });
    _openStep = _platform.scheduler.Delay(OPEN_SECONDS, [this] { FinishOpening(); });
  });
}

void TerritoryController::FinishOpening() {
  _state = STATE_DEFAULT;
  _active = false;
  _opening = false;
  // Raised even when the pointer was elsewhere: whatever followed the hover lets go of this overlay.
  _hovered = false;
  OnUnhovered.Emit();
  if (OnOpenEnd) {
    OnOpenEnd();
  }
}

}  // namespace quorvale::progression
