/*
 * Plays value steps and callbacks laid end to end on timelines. TweenValues wraps its values in a
 * single step, so it and Play share BuildTimeline and Start. Each Advance gives the frame time to
 * AdvanceTimeline, which uses up the delay, then runs passes through MoveForward or MoveBackward.
 * Callbacks may cancel their own timeline, so alive is checked after each one, and a killed
 * timeline stops without calling onComplete. Dead timelines leave the list once no advance is
 * running.
 */
#include "platform/runtime/tween_player.h"

#include <algorithm>
#include <utility>

namespace quorvale::platform {

struct TweenPlayer::Timeline {
  // Start and end are measured from the beginning of a forward pass; finished applies to the
  // current pass and is reset when the next one begins.
  struct Step {
    TweenSequence::Step source;
    float start = 0.0f;
    float end = 0.0f;
    bool finished = false;
  };

  std::vector<Step> steps;
  float length = 0.0f;
  TweenSettings settings;
  float delayLeft = 0.0f;
  int pass = 0;
  float passTime = 0.0f;
  bool passBegun = false;
  bool alive = true;
};

struct TweenPlayer::State {
  std::vector<std::shared_ptr<Timeline>> timelines;
  int advancing = 0;
};

namespace {

using Timeline = TweenPlayer::Timeline;

enum class Outcome { Running, Completed, Killed };

float NonNegative(float value) {
  return value > 0.0f ? value : 0.0f;
}

// Durations of 0.5 and 1.0 become the spans 0 to 0.5 and 0.5 to 1.5, with a length of 1.5.
// Negative durations and delays count as zero.
std::shared_ptr<Timeline> BuildTimeline(std::vector<TweenSequence::Step> steps, TweenSettings settings) {
  auto timeline = std::make_shared<Timeline>();
  float position = 0.0f;
  for (auto& source : steps) {
    Timeline::Step step;
    step.source = std::move(source);
    step.source.duration = NonNegative(step.source.duration);
    step.start = position;
    step.end = position + step.source.duration;
    position = step.end;
    timeline->steps.push_back(std::move(step));
  }
  timeline->length = position;
  timeline->delayLeft = NonNegative(settings.delay);
  // Zero loops means one pass. A negative count is kept and makes the timeline endless, because
  // AdvanceTimeline checks the limit only when it is positive.
  if (settings.loops == 0) {
    settings.loops = 1;
  }
  timeline->settings = std::move(settings);
  return timeline;
}

// Writes one tween step at progress t; false when the write killed the timeline.
bool ApplyStep(Timeline& timeline, const TweenSequence::Step& step, float t) {
  if (!step.apply) {
    return true;
  }
  const float eased = Evaluate(step.ease, t);
  // If the two lists differ in length, the extra values are ignored.
  const std::size_t count = std::min(step.from.size(), step.to.size());
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    // From 10 to 20 with an eased progress of 0.25 gives 12.5.
    values[i] = step.from[i] + (step.to[i] - step.from[i]) * eased;
  }
  step.apply(values);
  return timeline.alive;
}

// Moves the playhead to `position` within the current pass. Steps already finished in this pass are not written
// again, so a long frame still lands every step passed over on its end value exactly once.
bool MoveForward(Timeline& timeline, float position) {
  for (auto& step : timeline.steps) {
    if (step.finished) {
      continue;
    }
    // Steps are in start order, so no later one can have begun either. A step starting exactly at
    // the position does run.
    if (step.start > position) {
      break;
    }
    const auto& source = step.source;
    if (source.callback) {
      // Marked before the call, so an advance made from inside the callback does not fire it
      // again.
      step.finished = true;
      source.callback();
      if (!timeline.alive) {
        return false;
      }
      continue;
    }
    // At position 0.75, a step spanning 0.5 to 1.5 has progress 0.25. A zero-length step goes
    // straight to 1, which also avoids dividing by zero.
    const float t = source.duration > 0.0f ? (position - step.start) / source.duration : 1.0f;
    step.finished = position >= step.end;
    if (!ApplyStep(timeline, source, t)) {
      return false;
    }
  }
  return true;
}

// Mirrors MoveForward for a playhead falling from the length to zero: steps are visited last to
// first, become due at their end and finish at their start.
bool MoveBackward(Timeline& timeline, float position) {
  for (auto it = timeline.steps.rbegin(); it != timeline.steps.rend(); ++it) {
    auto& step = *it;
    if (step.finished) {
      continue;
    }
    if (step.end < position) {
      break;
    }
    const auto& source = step.source;
    // Callbacks are marked as passed but not called on a backward pass.
    if (source.callback) {
      step.finished = true;
      continue;
    }
    // Progress falls from 1 to 0 here, so a zero-length step lands on its from value.
    const float t = source.duration > 0.0f ? (position - step.start) / source.duration : 0.0f;
    step.finished = position <= step.start;
    if (!ApplyStep(timeline, source, t)) {
      return false;
    }
  }
  return true;
}

Outcome AdvanceTimeline(Timeline& timeline, float deltaTime) {
  float remaining = deltaTime;
  // The delay is spent once, before the first pass, and any surplus goes into that pass: a delay
  // of 0.3 and a frame of 0.5 leave 0.2.
  if (timeline.delayLeft > 0.0f) {
    if (remaining < timeline.delayLeft) {
      timeline.delayLeft -= remaining;
      return Outcome::Running;
    }
    remaining -= timeline.delayLeft;
    timeline.delayLeft = 0.0f;
  }
  const auto& settings = timeline.settings;
  while (true) {
    // Restart plays each pass forward; another loop mode plays even passes forward and odd ones
    // backward, counting from 0.
    const bool forward = settings.loopMode == LoopMode::Restart || timeline.pass % 2 == 0;
    if (!timeline.passBegun) {
      for (auto& step : timeline.steps) {
        step.finished = false;
      }
      timeline.passTime = 0.0f;
      timeline.passBegun = true;
    }
    const float left = timeline.length - timeline.passTime;
    if (remaining < left) {
      timeline.passTime += remaining;
      const float position = forward ? timeline.passTime : timeline.length - timeline.passTime;
      const bool alive = forward ? MoveForward(timeline, position) : MoveBackward(timeline, position);
      return alive ? Outcome::Running : Outcome::Killed;
    }
    // Time beyond the end carries into the next pass: with length 1.0, passTime 0.75 and a frame
    // of 0.5, the next pass starts with 0.25.
    remaining -= left;
    timeline.passTime = timeline.length;
    const bool alive = forward ? MoveForward(timeline, timeline.length) : MoveBackward(timeline, 0.0f);
    if (!alive) {
      return Outcome::Killed;
    }
    ++timeline.pass;
    timeline.passBegun = false;
    if (settings.loops > 0 && timeline.pass >= settings.loops) {
      return Outcome::Completed;
    }
    // An endless loop of zero length would never leave this loop; it makes one pass per advance instead.
    if (timeline.length <= 0.0f) {
      return Outcome::Running;
    }
  }
}

}  // namespace

TweenPlayer::TweenPlayer() : _state(std::make_shared<State>()) {}

TweenPlayer::~TweenPlayer() = default;

Connection TweenPlayer::TweenValues(std::vector<float> from, std::vector<float> to, TweenSettings settings,
                                    std::function<void(std::span<const float>)> apply) {
  TweenSequence::Step step;
  // Duration and ease are read here, before settings is moved into the timeline below.
  step.duration = settings.duration;
  step.ease = settings.ease;
  step.from = std::move(from);
  step.to = std::move(to);
  step.apply = std::move(apply);
  std::vector<TweenSequence::Step> steps;
  steps.push_back(std::move(step));
  return Start(BuildTimeline(std::move(steps), std::move(settings)));
}

Connection TweenPlayer::Play(TweenSequence sequence) {
  // An empty sequence has zero length, so with a finite loop count of one it completes on the
  // advance that uses up its delay.
  return Start(BuildTimeline(sequence.Steps(), sequence.Settings()));
}

std::size_t TweenPlayer::ActiveCount() const {
  return static_cast<std::size_t>(std::ranges::count_if(_state->timelines, [](const auto& t) { return t->alive; }));
}

Connection TweenPlayer::Start(std::shared_ptr<Timeline> timeline) {
  // The handle does not own the timeline, so it can be destroyed after the player is gone.
  std::weak_ptr<State> weakState = _state;
  std::weak_ptr<Timeline> weakTimeline = timeline;
  _state->timelines.push_back(std::move(timeline));
  return Connection([weakState, weakTimeline] {
    auto state = weakState.lock();
    auto timeline = weakTimeline.lock();
    if (!state || !timeline || !timeline->alive) {
      return;
    }
    timeline->alive = false;
    // Inside an advance the timeline may be running one of its own callbacks; it is dropped once the advance ends.
    if (state->advancing == 0) {
      std::erase(state->timelines, timeline);
    }
  });
}

void TweenPlayer::Advance(float deltaTime) {
  // Holding the state here lets a callback destroy the player while this loop is running.
  auto state = _state;
  const float dt = NonNegative(deltaTime);
  ++state->advancing;
  // Timelines started by a callback are not in this copy and first move on a later advance.
  const auto snapshot = state->timelines;
  for (const auto& timeline : snapshot) {
    if (!timeline->alive) {
      continue;
    }
    if (AdvanceTimeline(*timeline, dt) == Outcome::Completed && timeline->alive) {
      // Cleared before onComplete, so the callback finds this timeline no longer counted and
      // cancelling its handle has no effect.
      timeline->alive = false;
      if (timeline->settings.onComplete) {
        timeline->settings.onComplete();
      }
    }
  }
  --state->advancing;
  if (state->advancing == 0) {
    std::erase_if(state->timelines, [](const auto& t) { return !t->alive; });
  }
}

}  // namespace quorvale::platform
