/*
 * Runs one linear tween that does nothing but advance a clock, and derives lift and scale from
 * that clock with static functions. Any moment of a pass can therefore be computed without a
 * running animation.
 */
#include "shell/attention_animation.h"

#include <algorithm>

#include "platform/tweens.h"

namespace quorvale::shell {
namespace {

std::array<float, 2> Towards(std::array<float, 2> from, std::array<float, 2> to, float t) {
  const float p = std::clamp(t, 0.0F, 1.0F);
  return {from[0] + (to[0] - from[0]) * p, from[1] + (to[1] - from[1]) * p};
}

}  // namespace

void AttentionAnimation::Start() {
  if (_playing) {
    return;
  }
  _playing = true;
  _time = 0;
  platform::TweenSettings settings;
  settings.duration = LENGTH_SECONDS;
  settings.loops = _loops;
  // Resetting the clock to 0 puts lift and scale back at rest, and clearing the flag lets Start
  // run again.
  settings.onComplete = [this] {
    _playing = false;
    _time = 0;
    _tween.Release();
  };
  _tween = _tweens.TweenFloat(0, LENGTH_SECONDS, std::move(settings), [this](float time) { _time = time; });
}

// At 0.9 seconds t is 0.5, halfway through the hop; before 0.5 and after 1.3 seconds the lift is
// 0.
float AttentionAnimation::Jump(float time) {
  const float t = (time - START_SECONDS) / JUMP_SECONDS;
  return t <= 0 || t >= 1 ? 0.0F : JUMP_POWER * platform::Evaluate(platform::Ease::Flash, t);
}

std::array<float, 2> AttentionAnimation::Scale(float time) {
  constexpr std::array<float, 2> rest{1, 1};
  if (time <= START_SECONDS) {
    return rest;
  }
  if (time <= WIDE_AT) {
    return Towards(rest, TALL, (time - START_SECONDS) / TALL_SECONDS);
  }
  // Halfway, at 1.3 seconds, the scale passes through {1, 1}.
  if (time <= SETTLE_AT) {
    return Towards(TALL, WIDE, (time - WIDE_AT) / WIDE_SECONDS);
  }
  return Towards(WIDE, rest, (time - SETTLE_AT) / SETTLE_SECONDS);
}

}  // namespace quorvale::shell
