/*
 * Runs queued callbacks against a game clock that moves when Advance is called. The scheduling
 * methods each fill in a shared Entry and pass it to Add, which numbers it, stores it and returns
 * a handle that can cancel it. Advance walks a copy of the list, so callbacks may schedule or
 * cancel work without disturbing its loops. Finishing or cancelling clears an entry's alive flag,
 * and during an advance the list itself is compacted when the outermost Advance ends.
 */
#include "platform/runtime/frame_scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvale::platform {

// The kind decides which fields count: a timer reads due, interval, repeats and action, a routine
// reads step, and a wait reads condition and action.
struct FrameScheduler::Entry {
  enum class Kind { Timer, Routine, Wait };
  Kind kind = Kind::Timer;
  uint64_t order = 0;
  double due = 0.0;
  // Above zero for a repeat.
  double interval = 0.0;
  bool repeats = false;
  std::function<void()> action;
  std::function<bool(float)> step;
  std::function<bool()> condition;
  bool alive = true;
};

struct FrameScheduler::State {
  std::vector<std::shared_ptr<Entry>> entries;
  double now = 0.0;
  uint64_t nextOrder = 0;
  int advancing = 0;
};

namespace {

// NaN also becomes 0, because its comparison is false.
double NonNegative(double value) {
  return value > 0.0 ? value : 0.0;
}

// A repeat never drifts: its next tick is its previous due time plus the interval. After a long frame (a pause, a
// hitch) the missed ticks are dropped rather than caught up, so a repeat runs at most once per advance, and its next
// tick is the first one on its original grid that is still ahead.
double NextTick(double due, double interval, double now) {
  // A zero interval makes the repeat due again at the next advance, and returning here keeps it
  // out of the division below.
  if (interval <= 0.0) {
    return now;
  }
  double next = due + interval;
  if (next <= now) {
    // With due 1.0, interval 0.5 and now 2.2, floor(2.4) + 1 is 3, so the next tick is 2.5.
    next = due + (std::floor((now - due) / interval) + 1.0) * interval;
    // Rounding can leave the computed tick at or just before now, so step on until it is ahead.
    while (next <= now) {
      next += interval;
    }
  }
  return next;
}

}  // namespace

FrameScheduler::FrameScheduler() : _state(std::make_shared<State>()) {}

FrameScheduler::~FrameScheduler() = default;

Connection FrameScheduler::Delay(double seconds, std::function<void()> action) {
  auto entry = std::make_shared<Entry>();
  entry->due = _state->now + NonNegative(seconds);
  entry->action = std::move(action);
  return Add(std::move(entry));
}

Connection FrameScheduler::Repeat(double firstDelay, double interval, std::function<void()> action) {
  auto entry = std::make_shared<Entry>();
  entry->due = _state->now + NonNegative(firstDelay);
  entry->interval = NonNegative(interval);
  entry->repeats = true;
  entry->action = std::move(action);
  return Add(std::move(entry));
}

Connection FrameScheduler::Routine(std::function<bool(float deltaTime)> step) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Entry::Kind::Routine;
  entry->step = std::move(step);
  return Add(std::move(entry));
}

Connection FrameScheduler::WaitUntil(std::function<bool()> condition, std::function<void()> action) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Entry::Kind::Wait;
  entry->condition = std::move(condition);
  entry->action = std::move(action);
  return Add(std::move(entry));
}

double FrameScheduler::Now() const {
  return _state->now;
}

std::size_t FrameScheduler::ActiveCount() const {
  return static_cast<std::size_t>(std::ranges::count_if(_state->entries, [](const auto& e) { return e->alive; }));
}

Connection FrameScheduler::Add(std::shared_ptr<Entry> entry) {
  entry->order = _state->nextOrder++;
  // Weak references let the handle outlive both the scheduler and the entry; cancelling then does
  // nothing.
  std::weak_ptr<State> weakState = _state;
  std::weak_ptr<Entry> weakEntry = entry;
  _state->entries.push_back(std::move(entry));
  return Connection([weakState, weakEntry] {
    auto state = weakState.lock();
    auto entry = weakEntry.lock();
    if (!state || !entry || !entry->alive) {
      return;
    }
    entry->alive = false;
    // During an advance the entry may be the one running; it is dropped when the advance ends.
    if (state->advancing == 0) {
      std::erase(state->entries, entry);
    }
  });
}

void FrameScheduler::Advance(float deltaTime) {
  // A local reference keeps the state valid if a callback destroys the scheduler.
  auto state = _state;
  const float dt = static_cast<float>(NonNegative(deltaTime));
  state->now += dt;
  const double now = state->now;
  const uint64_t cutoff = state->nextOrder;
  ++state->advancing;
  // Copying the pointers also keeps each entry, and the function it is running, alive until the
  // loops end.
  const auto snapshot = state->entries;

  std::vector<std::shared_ptr<Entry>> due;
  for (const auto& entry : snapshot) {
    if (entry->alive && entry->kind == Entry::Kind::Timer && entry->order < cutoff && entry->due <= now) {
      due.push_back(entry);
    }
  }
  std::ranges::sort(
      due, [](const auto& a, const auto& b) { return a->due != b->due ? a->due < b->due : a->order < b->order; });
  for (const auto& entry : due) {
    // An action that ran earlier in this loop may have cancelled this one.
    if (!entry->alive) {
      continue;
    }
    // The entry is rescheduled or retired before its action runs, so the action sees it in its new
    // state and may cancel its own repeat.
    if (entry->repeats) {
      entry->due = NextTick(entry->due, entry->interval, now);
    } else {
      entry->alive = false;
    }
    if (entry->action) {
      entry->action();
    }
  }

  for (const auto& entry : snapshot) {
    if (!entry->alive || entry->order >= cutoff) {
      continue;
    }
    if (entry->kind == Entry::Kind::Routine) {
      if (!entry->step || !entry->step(dt)) {
        entry->alive = false;
      }
    } else if (entry->kind == Entry::Kind::Wait) {
      // An empty condition counts as met, whereas an empty step above ends its routine.
      if (!entry->condition || entry->condition()) {
        entry->alive = false;
        if (entry->action) {
          entry->action();
        }
      }
    }
  }

  --state->advancing;
  // A nested advance leaves the list alone; the outermost one removes the dead entries.
  if (state->advancing == 0) {
    std::erase_if(state->entries, [](const auto& e) { return !e->alive; });
  }
}

}  // namespace quorvale::platform
