#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "base/signal.h"

namespace quorvale::platform {

// Easing curves over t in [0, 1]; each starts at 0 and, except Flash, ends at 1.
enum class Ease { Linear, OutBack, InBack, InOutBack, InOutSine, Flash };

// The eased progress for `t` (clamped to [0, 1]). The back curves overshoot: InBack dips below 0 early, OutBack rises
// above 1 late, InOutBack does both.
// Flash is a half sine, 0 -> 1 at t = 0.5 -> 0, so a flashing tween ends back on its start value.
float Evaluate(Ease ease, float t);

enum class LoopMode {
  // Every pass plays from the start value to the end value.
  Restart,
  // Passes alternate direction: start -> end, then end -> start, and so on.
  Yoyo,
};

struct TweenSettings {
  float duration = 0.0f;
  Ease ease = Ease::Linear;
  // Game seconds before the first pass starts; the value is not touched while waiting.
  float delay = 0.0f;
  // Number of passes (a yoyo there-and-back is two); -1 plays until killed.
  int loops = 1;
  LoopMode loopMode = LoopMode::Restart;
  // Runs once after the last pass, not when the tween is killed.
  std::function<void()> onComplete = nullptr;
};

// Steps played one after another. Tween steps write their value through their own callback; an interval only lets
// time pass; a callback step runs when the playhead passes it moving forward (not on the way back of a yoyo).
class TweenSequence {
 public:
  struct Step {
    float duration = 0.0f;
    Ease ease = Ease::Linear;
    std::vector<float> from;
    std::vector<float> to;
    std::function<void(std::span<const float>)> apply;
    std::function<void()> callback;
  };

  TweenSequence& AppendValues(std::vector<float> from, std::vector<float> to, float duration, Ease ease,
                              std::function<void(std::span<const float>)> apply);
  TweenSequence& AppendFloat(float from, float to, float duration, Ease ease, std::function<void(float)> apply);
  TweenSequence& AppendVec2(std::array<float, 2> from, std::array<float, 2> to, float duration, Ease ease,
                            std::function<void(std::array<float, 2>)> apply);
  TweenSequence& AppendVec3(std::array<float, 3> from, std::array<float, 3> to, float duration, Ease ease,
                            std::function<void(std::array<float, 3>)> apply);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);

  // Delay, loops, loop mode and completion of the whole sequence; `duration` and `ease` are ignored.
  TweenSequence& Configure(TweenSettings settings);

  const std::vector<Step>& Steps() const { return _steps; }
  const TweenSettings& Settings() const { return _settings; }

 private:
  std::vector<Step> _steps;
  TweenSettings _settings;
};

// Animations of plain properties on game time. Every call returns a scoped handle: destroying it kills the tween
// where it stands (no completion); Release() it to let the tween run on by itself. Callbacks may start new tweens or
// kill any tween, themselves included; a tween started during an advance first moves at the next one.
class Tweens {
 public:
  virtual ~Tweens() = default;

  // Animates every component of `from` to the same component of `to` (the shorter length wins).
  [[nodiscard]] virtual Connection TweenValues(std::vector<float> from, std::vector<float> to, TweenSettings settings,
                                               std::function<void(std::span<const float>)> apply) = 0;
  [[nodiscard]] virtual Connection Play(TweenSequence sequence) = 0;
  // Tweens that are still running (waiting on their delay included).
  virtual std::size_t ActiveCount() const = 0;

  // Move, scale, fade and number counters all come down to one float.
  [[nodiscard]] Connection TweenFloat(float from, float to, TweenSettings settings, std::function<void(float)> apply);
  [[nodiscard]] Connection TweenVec2(std::array<float, 2> from, std::array<float, 2> to, TweenSettings settings,
                                     std::function<void(std::array<float, 2>)> apply);
  [[nodiscard]] Connection TweenVec3(std::array<float, 3> from, std::array<float, 3> to, TweenSettings settings,
                                     std::function<void(std::array<float, 3>)> apply);
};

}  // namespace quorvale::platform
