#pragma once

#include <array>

#include "base/signal.h"

namespace quorvale::platform {
class Tweens;
}

namespace quorvale::shell {

// A hop with a squash and a stretch that draws the eye to an element: after a short wait it jumps once while it
// stretches tall, squashes wide and settles back.
class AttentionAnimation {
 public:
  static constexpr float START_SECONDS = 0.5F;
  static constexpr float JUMP_SECONDS = 0.8F;
  static constexpr float JUMP_POWER = 100.0F;
  static constexpr float TALL_SECONDS = 0.6F;
  static constexpr float WIDE_AT = 1.1F;
  static constexpr float WIDE_SECONDS = 0.4F;
  static constexpr float SETTLE_AT = 1.5F;
  static constexpr float SETTLE_SECONDS = 0.4F;
  static constexpr float LENGTH_SECONDS = SETTLE_AT + SETTLE_SECONDS;
  static constexpr std::array<float, 2> TALL{0.8F, 1.2F};
  static constexpr std::array<float, 2> WIDE{1.2F, 0.8F};

  // `loops` passes of the whole animation; -1 loops until the object goes.
  explicit AttentionAnimation(platform::Tweens& tweens, int loops = -1) : _tweens(tweens), _loops(loops) {}
  AttentionAnimation(const AttentionAnimation&) = delete;
  AttentionAnimation& operator=(const AttentionAnimation&) = delete;

  // Starts the animation unless it is running already.
  void Start();
  bool Playing() const { return _playing; }
  // The element's lift above its place, in interface units, and its scale on both axes.
  float Jump() const { return Jump(_time); }
  std::array<float, 2> Scale() const { return Scale(_time); }

  // The shape at `time` seconds into a pass.
  static float Jump(float time);
  static std::array<float, 2> Scale(float time);

 private:
  platform::Tweens& _tweens;
  int _loops;
  bool _playing = false;
  float _time = 0;
  Connection _tween;
};

// The people counter's call for attention when a route lacks the people for its vehicle: one hop per call.
class PeopleHighlight {
 public:
  explicit PeopleHighlight(platform::Tweens& tweens) : _animation(tweens, 1) {}
  void Highlight() { _animation.Start(); }
  const AttentionAnimation& Animation() const { return _animation; }

 private:
  AttentionAnimation _animation;
};

}  // namespace quorvale::shell
