/*
 * Computes the easing curves and reduces typed animations to one form: float vectors plus a
 * callback that takes a span. The TweenSequence methods each append a Step and return the sequence
 * for chaining, so the order of calls is the order of play. The typed Tweens helpers wrap their
 * arguments and forward to the virtual TweenValues, so an implementation has a single kind of
 * value tween to handle.
 */
#include "platform/tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace quorvale::platform {

namespace {

// The usual back-curve constant: an overshoot of about 10%.
constexpr float kBack = 1.70158f;
// About 2.595. InOutBack runs each half of its curve at half height, so it needs a larger constant
// for a similar overshoot.
constexpr float kBackInOut = kBack * 1.525f;

template <std::size_t N>
std::vector<float> ToVector(const std::array<float, N>& values) {
  return {values.begin(), values.end()};
}

template <std::size_t N>
std::function<void(std::span<const float>)> ApplyArray(std::function<void(std::array<float, N>)> apply) {
  return [apply = std::move(apply)](std::span<const float> values) {
    std::array<float, N> out{};
    // Copies no more than both sides hold: one value into N = 3 leaves the other two at 0, and
    // extra values are ignored.
    std::copy_n(values.begin(), std::min(N, values.size()), out.begin());
    apply(out);
  };
}

std::function<void(std::span<const float>)> ApplyFloat(std::function<void(float)> apply) {
  // An empty span yields 0 instead of reading past its end.
  return [apply = std::move(apply)](std::span<const float> values) { apply(values.empty() ? 0.0f : values[0]); };
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
  if (!(t > 0.0f)) {
    t = 0.0f;
  } else if (t > 1.0f) {
    t = 1.0f;
  }
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InBack:
      // At t = 0.5 this is 0.338 - 0.425, about -0.088: the dip below the start.
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // InBack mirrored, with u running from -1 to 0; t = 0.5 gives about 1.088.
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        // The first half stretched to u in [0, 1) and halved in height; t = 0.25 gives u = 0.5 and
        // about -0.1.
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
      }
      // Here u runs from -1 to 0. At t = 0.5 the result is (-1 + 2) / 2 = 0.5, so the halves meet;
      // t = 0.75 gives about 1.1.
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InOutSine:
      // The cosine falls from 1 to -1, so the result climbs from 0 through 0.5 at the midpoint to
      // 1.
      return (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
    case Ease::Flash:
      // sin(pi) is not exactly 0 in floats; pin the ends so the tween lands exactly on its start value.
      if (t == 0.0f || t == 1.0f) {
        return 0.0f;
      }
      return std::sin(std::numbers::pi_v<float> * t);
  }
  // Reached only by a value outside the enumerators, which then plays as linear.
  return t;
}

TweenSequence& TweenSequence::AppendValues(std::vector<float> from, std::vector<float> to, float duration, Ease ease,
                                           std::function<void(std::span<const float>)> apply) {
  // A step has no kind field: what it does follows from which members are set. Here the callback
  // stays empty.
  Step step;
  step.duration = duration;
  step.ease = ease;
  step.from = std::move(from);
  step.to = std::move(to);
  step.apply = std::move(apply);
  _steps.push_back(std::move(step));
  return *this;
}

TweenSequence& TweenSequence::AppendFloat(float from, float to, float duration, Ease ease,
                                          std::function<void(float)> apply) {
  // A float travels as a one-element vector, and ApplyFloat unpacks it again for the caller.
  return AppendValues({from}, {to}, duration, ease, ApplyFloat(std::move(apply)));
}

TweenSequence& TweenSequence::AppendVec2(std::array<float, 2> from, std::array<float, 2> to, float duration, Ease ease,
                                         std::function<void(std::array<float, 2>)> apply) {
  return AppendValues(ToVector(from), ToVector(to), duration, ease, ApplyArray<2>(std::move(apply)));
}

TweenSequence& TweenSequence::AppendVec3(std::array<float, 3> from, std::array<float, 3> to, float duration, Ease ease,
                                         std::function<void(std::array<float, 3>)> apply) {
  return AppendValues(ToVector(from), ToVector(to), duration, ease, ApplyArray<3>(std::move(apply)));
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  // With no values, apply or callback set, the step does nothing but take up time.
  Step step;
  step.duration = seconds;
  _steps.push_back(std::move(step));
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  Step step;
  // The duration stays at its default of 0, so a callback adds no length to the sequence.
  step.callback = std::move(callback);
  _steps.push_back(std::move(step));
  return *this;
}

TweenSequence& TweenSequence::Configure(TweenSettings settings) {
  // Replaces the settings as a whole: a second call does not merge, and fields left unset return
  // to their defaults.
  _settings = std::move(settings);
  return *this;
}

Connection Tweens::TweenFloat(float from, float to, TweenSettings settings, std::function<void(float)> apply) {
  // The returned handle is the one from TweenValues, so dropping it kills this tween too.
  return TweenValues({from}, {to}, std::move(settings), ApplyFloat(std::move(apply)));
}

Connection Tweens::TweenVec2(std::array<float, 2> from, std::array<float, 2> to, TweenSettings settings,
                             std::function<void(std::array<float, 2>)> apply) {
  return TweenValues(ToVector(from), ToVector(to), std::move(settings), ApplyArray<2>(std::move(apply)));
}

Connection Tweens::TweenVec3(std::array<float, 3> from, std::array<float, 3> to, TweenSettings settings,
                             std::function<void(std::array<float, 3>)> apply) {
  return TweenValues(ToVector(from), ToVector(to), std::move(settings), ApplyArray<3>(std::move(apply)));
}

}  // namespace quorvale::platform
