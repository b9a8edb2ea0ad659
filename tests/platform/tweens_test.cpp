/*
 * Pins down easing curves, single tweens and tween sequences by advancing a player by hand in
 * chosen time steps and checking what its setters receive. Starting a tween or sequence returns a
 * Connection that owns it: when that handle dies, the tween is killed without completing, so tests
 * keep it in a local even if they do not read it. Values, cues and completions arrive during
 * Advance, which keeps the results independent of the wall clock. The fixtures hold the variables
 * that the callbacks write.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/tween_player.h"

namespace quorvale::platform {
namespace {

// Listed by hand: a curve missing here is skipped by the end point test.
constexpr Ease kAllEases[] = {Ease::Linear, Ease::OutBack, Ease::InBack, Ease::InOutBack, Ease::InOutSine, Ease::Flash};

struct CurveRange {
  float low;
  float high;
};

CurveRange Sample(Ease ease) {
  CurveRange range{1e9f, -1e9f};
  for (int i = 0; i <= 1000; ++i) {
    const float value = Evaluate(ease, static_cast<float>(i) / 1000.0f);
    range.low = std::min(range.low, value);
    range.high = std::max(range.high, value);
  }
  return range;
}

TEST(EaseTest, EndPointsAndClamping) {
  for (Ease ease : kAllEases) {
    SCOPED_TRACE(static_cast<int>(ease));
    // Flash goes out to 1 at the middle and comes back, so it ends where it began.
    const float end = ease == Ease::Flash ? 0.0f : 1.0f;
    EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(ease, 1.0f), end);
    EXPECT_FLOAT_EQ(Evaluate(ease, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(ease, 7.0f), end);
  }
}

TEST(EaseTest, ShapesOfTheCurves) {
  // `mid` is the curve at 0.5, `low` and `high` its extremes over the 1001 samples. InBack and
  // OutBack mirror each other: 1 - (-0.0877) = 1.0877.
  struct Case {
    Ease ease;
    float mid;
    float low;
    float high;
  };
  // The back curves overshoot by about a tenth on the side they name.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.0f, 1.0f},     {Ease::InOutSine, 0.5f, 0.0f, 1.0f},  {Ease::InBack, -0.0877f, -0.1f, 1.0f},
      {Ease::OutBack, 1.0877f, 0.0f, 1.1f}, {Ease::InOutBack, 0.5f, -0.1f, 1.1f}, {Ease::Flash, 1.0f, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.mid, 1e-3f);
    const CurveRange range = Sample(c.ease);
    EXPECT_NEAR(range.low, c.low, 5e-3f);
    EXPECT_NEAR(range.high, c.high, 5e-3f);
  }
}

TEST(EaseTest, PlainCurvesNeverGoBackwards) {
  for (Ease ease : {Ease::Linear, Ease::InOutSine}) {
    float previous = 0.0f;
    for (int i = 1; i <= 100; ++i) {
      const float value = Evaluate(ease, static_cast<float>(i) / 100.0f);
      EXPECT_GE(value, previous);
      previous = value;
    }
  }
}

class TweenPlayerTest : public ::testing::Test {
 protected:
  // Starts a linear 0 -> 10 tween over one second writing into `value`.
  Connection Start(TweenSettings settings) {
    settings.duration = 1.0f;
    return player.TweenFloat(0.0f, 10.0f, std::move(settings), [this](float v) {
      value = v;
      ++writes;
    });
  }

  TweenPlayer player;
  std::optional<float> value;
  int writes = 0;
  int completions = 0;
};

TEST_F(TweenPlayerTest, RunsToTheEndAndCompletesOnce) {
  auto handle = Start({.onComplete = [this] { ++completions; }});
  // Steps of 0.25, 0.5 and 0.25 are exact in binary, so they add up to exactly 1 and the last one
  // completes the tween.
  player.Advance(0.25f);
  EXPECT_FLOAT_EQ(*value, 2.5f);
  player.Advance(0.5f);
  EXPECT_FLOAT_EQ(*value, 7.5f);
  EXPECT_EQ(completions, 0);
  player.Advance(0.25f);
  EXPECT_FLOAT_EQ(*value, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(player.ActiveCount(), 0u);
  const int writesAtEnd = writes;
  player.Advance(1.0f);
  EXPECT_EQ(writes, writesAtEnd);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenPlayerTest, LongFrameLandsExactlyOnTheEnd) {
  auto handle = Start({.onComplete = [this] { ++completions; }});
  player.Advance(30.0f);
  EXPECT_FLOAT_EQ(*value, 10.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenPlayerTest, DelayLeavesTheValueAloneThenCarriesOver) {
  auto handle = Start({.delay = 0.5f});
  player.Advance(0.4f);
  EXPECT_FALSE(value.has_value());
  EXPECT_EQ(player.ActiveCount(), 1u);
  // 0.75 s in total less the 0.5 s delay leaves 0.25 s of play, hence 2.5. The time left over from
  // the delay is not lost at the frame boundary.
  player.Advance(0.35f);
  EXPECT_NEAR(*value, 2.5f, 1e-5f);
}

TEST_F(TweenPlayerTest, EasingShapesTheValue) {
  auto handle =
      player.TweenFloat(0.0f, 10.0f, {.duration = 2.0f, .ease = Ease::OutBack}, [this](float v) { value = v; });
  // 1.5 of 2 s is progress 0.75, where OutBack is above 1; the overshoot reaches the setter
  // unclamped.
  player.Advance(1.5f);
  EXPECT_FLOAT_EQ(*value, 10.0f * Evaluate(Ease::OutBack, 0.75f));
  EXPECT_GT(*value, 10.0f);
}

TEST_F(TweenPlayerTest, FlashReturnsToItsStartValue) {
  auto handle = player.TweenFloat(0.2f, 1.0f, {.duration = 0.2f, .ease = Ease::Flash}, [this](float v) { value = v; });
  player.Advance(0.1f);
  EXPECT_FLOAT_EQ(*value, 1.0f);
  player.Advance(0.1f);
  EXPECT_FLOAT_EQ(*value, 0.2f);
}

TEST_F(TweenPlayerTest, Loops) {
  struct Case {
    std::string name;
    int loops;
    LoopMode mode;
    float elapsed;
    float expected;
    bool completed;
  };
  // A yoyo runs its odd passes, counted from zero, backwards. At 7.75 s pass 7 is three quarters
  // done, so restart gives 7.5 and yoyo 10 - 7.5 = 2.5. A negative count loops without end, and
  // zero counts as one pass.
  const Case cases[] = {
      {"restart second pass", 2, LoopMode::Restart, 1.25f, 2.5f, false},
      {"restart finished", 2, LoopMode::Restart, 2.0f, 10.0f, true},
      {"yoyo on the way back", 2, LoopMode::Yoyo, 1.25f, 7.5f, false},
      {"yoyo ends where it began", 2, LoopMode::Yoyo, 2.0f, 0.0f, true},
      {"yoyo three passes ends at the far end", 3, LoopMode::Yoyo, 3.0f, 10.0f, true},
      {"endless restart", -1, LoopMode::Restart, 7.75f, 7.5f, false},
      {"endless yoyo", -1, LoopMode::Yoyo, 7.75f, 2.5f, false},
      {"zero loops plays once", 0, LoopMode::Restart, 1.0f, 10.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TweenPlayer local;
    float seen = -1.0f;
    int done = 0;
    auto handle = local.TweenFloat(
        0.0f, 10.0f, {.duration = 1.0f, .loops = c.loops, .loopMode = c.mode, .onComplete = [&] { ++done; }},
        [&](float v) { seen = v; });
    // Quarter-second frames, so pass boundaries fall exactly on frame ends.
    for (float t = 0.0f; t < c.elapsed; t += 0.25f) {
      local.Advance(0.25f);
    }
    EXPECT_NEAR(seen, c.expected, 1e-4f);
    EXPECT_EQ(done, c.completed ? 1 : 0);
    EXPECT_EQ(local.ActiveCount(), c.completed ? 0u : 1u);
  }
}

TEST_F(TweenPlayerTest, LongFrameAcrossLoopBoundaries) {
  auto handle = player.TweenFloat(0.0f, 10.0f, {.duration = 1.0f, .loops = 4, .loopMode = LoopMode::Yoyo},
                                  [this](float v) { value = v; });
  // Two whole passes and half of the third, which runs forwards: 5. With four passes in all the
  // last runs backwards, so the tween ends at 0.
  player.Advance(2.5f);
  EXPECT_NEAR(*value, 5.0f, 1e-5f);
  player.Advance(100.0f);
  EXPECT_FLOAT_EQ(*value, 0.0f);
  EXPECT_EQ(player.ActiveCount(), 0u);
}

TEST_F(TweenPlayerTest, DestroyingTheHandleKillsWithoutCompletion) {
  {
    auto handle = Start({.onComplete = [this] { ++completions; }});
    player.Advance(0.5f);
  }
  EXPECT_EQ(player.ActiveCount(), 0u);
  player.Advance(1.0f);
  EXPECT_FLOAT_EQ(*value, 5.0f);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenPlayerTest, ReleasedHandleLetsTheTweenRunOn) {
  // Without Release, the temporary handle would die at the end of this statement and take the
  // tween with it.
  Start({.onComplete = [this] { ++completions; }}).Release();
  player.Advance(1.0f);
  EXPECT_FLOAT_EQ(*value, 10.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenPlayerTest, HandleOutlivingThePlayerIsHarmless) {
  Connection handle;
  {
    TweenPlayer shortLived;
    handle = shortLived.TweenFloat(0.0f, 1.0f, {.duration = 1.0f}, [](float) {});
  }
  handle.Disconnect();
  EXPECT_FALSE(handle.Connected());
}

TEST_F(TweenPlayerTest, CompletionChainsANewTweenThatStartsNextAdvance) {
  float second = -1.0f;
  Connection next;
  auto first = Start({.onComplete = [&] {
    next = player.TweenFloat(100.0f, 200.0f, {.duration = 1.0f}, [&](float v) { second = v; });
  }});
  // The chained tween is added while this Advance runs but gets no time from it, so `second` keeps
  // its marker and the one active tween is the new one.
  player.Advance(1.0f);
  EXPECT_FLOAT_EQ(*value, 10.0f);
  EXPECT_FLOAT_EQ(second, -1.0f);
  EXPECT_EQ(player.ActiveCount(), 1u);
  player.Advance(0.5f);
  EXPECT_FLOAT_EQ(second, 150.0f);
}

TEST_F(TweenPlayerTest, CallbacksKillingTweensDuringTheAdvance) {
  std::vector<std::string> trace;
  Connection victim;
  Connection self;
  auto killer = player.TweenFloat(0.0f, 1.0f, {.duration = 1.0f}, [&](float) {
    trace.push_back("killer");
    victim.Disconnect();
  });
  victim = player.TweenFloat(0.0f, 1.0f, {.duration = 1.0f}, [&](float) { trace.push_back("victim"); });
  self = player.TweenFloat(0.0f, 1.0f, {.duration = 1.0f, .onComplete = [&] { trace.push_back("self done"); }},
                           [&](float) {
                             trace.push_back("self");
                             self.Disconnect();
                           });
  // Tweens update in the order they were started. The killer disconnects the victim before its
  // first write, and `self` writes once and then removes itself, which also suppresses its
  // completion. In the second Advance just the killer is left, and its repeated Disconnect of the
  // dead victim does nothing.
  player.Advance(0.5f);
  player.Advance(1.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"killer", "self", "killer"}));
  EXPECT_EQ(player.ActiveCount(), 0u);
}

TEST_F(TweenPlayerTest, VectorsMoveEveryComponent) {
  std::array<float, 2> position{};
  std::array<float, 3> colour{};
  auto move =
      player.TweenVec2({0.0f, 10.0f}, {4.0f, 2.0f}, {.duration = 1.0f}, [&](std::array<float, 2> v) { position = v; });
  auto tint = player.TweenVec3({0.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.0f}, {.duration = 2.0f},
                               [&](std::array<float, 3> v) { colour = v; });
  // The move is half done and the tint, with twice the duration, a quarter: 10 + (2 - 10) * 0.5 =
  // 6, and the last colour component falls from 1 to 0.75.
  player.Advance(0.5f);
  EXPECT_FLOAT_EQ(position[0], 2.0f);
  EXPECT_FLOAT_EQ(position[1], 6.0f);
  EXPECT_FLOAT_EQ(colour[0], 0.25f);
  EXPECT_FLOAT_EQ(colour[1], 0.125f);
  EXPECT_FLOAT_EQ(colour[2], 0.75f);
}

class TweenSequenceTest : public ::testing::Test {
 protected:
  // a: 0 -> 1 over [0, 1]; a half-second pause; a callback at 1.5; b: 5 -> 6 over [1.5, 2.5].
  TweenSequence Build(TweenSettings settings = {}) {
    TweenSequence sequence;
    sequence.AppendFloat(0.0f, 1.0f, 1.0f, Ease::Linear, [this](float v) { a = v; })
        .AppendInterval(0.5f)
        .AppendCallback([this] { trace.push_back("cue"); })
        .AppendFloat(5.0f, 6.0f, 1.0f, Ease::Linear, [this](float v) { b = v; });
    // Replaces an onComplete passed in by the caller, so `trace` records the end of each sequence
    // built here.
    settings.onComplete = [this] { trace.push_back("done"); };
    sequence.Configure(std::move(settings));
    return sequence;
  }

  TweenPlayer player;
  float a = -1.0f;
  float b = -1.0f;
  std::vector<std::string> trace;
};

TEST_F(TweenSequenceTest, StepsPlayOneAfterAnother) {
  auto handle = player.Play(Build());
  player.Advance(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, -1.0f);
  // 1.25 s is inside the pause: `a` holds its end value, `b` is untouched and the cue at 1.5 is
  // still ahead.
  player.Advance(0.75f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, -1.0f);
  EXPECT_TRUE(trace.empty());
  player.Advance(0.5f);
  EXPECT_EQ(trace, std::vector<std::string>{"cue"});
  EXPECT_FLOAT_EQ(b, 5.25f);
  player.Advance(0.75f);
  EXPECT_FLOAT_EQ(b, 6.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"cue", "done"}));
  EXPECT_EQ(player.ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, OneLongFrameRunsEveryStepOnce) {
  auto handle = player.Play(Build());
  player.Advance(10.0f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 6.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"cue", "done"}));
}

TEST_F(TweenSequenceTest, DelayedRestartLoops) {
  auto handle = player.Play(Build({.delay = 1.0f, .loops = 2}));
  player.Advance(1.0f);
  EXPECT_FLOAT_EQ(a, 0.0f);
  // Brings the first pass to its end at 3.5 s, delay included. The delay applies once, so the next
  // 0.25 s is already play: `a` reads 0.25.
  player.Advance(2.5f);
  EXPECT_FLOAT_EQ(b, 6.0f);
  player.Advance(0.25f);
  EXPECT_FLOAT_EQ(a, 0.25f);
  player.Advance(2.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"cue", "cue", "done"}));
}

TEST_F(TweenSequenceTest, YoyoPlaysBackwardsWithoutCues) {
  auto handle = player.Play(Build({.loops = 2, .loopMode = LoopMode::Yoyo}));
  player.Advance(2.5f);
  EXPECT_EQ(trace, std::vector<std::string>{"cue"});
  player.Advance(0.5f);
  EXPECT_FLOAT_EQ(b, 5.5f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  // Going back from 2.5, a total of 2 s leaves position 0.5. The cue at 1.5 is crossed on the way
  // but stays silent, and `b` is rewound to its start value.
  player.Advance(1.5f);
  EXPECT_FLOAT_EQ(b, 5.0f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  player.Advance(0.5f);
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"cue", "done"}));
}

TEST_F(TweenSequenceTest, CallbackStepCanKillItsOwnSequence) {
  Connection handle;
  TweenSequence sequence;
  sequence.AppendCallback([&] { handle.Disconnect(); })
      .AppendFloat(0.0f, 1.0f, 1.0f, Ease::Linear, [this](float v) { a = v; })
      .Configure({.onComplete = [this] { trace.push_back("done"); }});
  // The handle must be assigned before the callback runs, which holds because the callback waits
  // for Advance.
  handle = player.Play(std::move(sequence));
  player.Advance(5.0f);
  EXPECT_FLOAT_EQ(a, -1.0f);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(player.ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, EndlessZeroLengthSequenceMakesOnePassPerAdvance) {
  int calls = 0;
  TweenSequence sequence;
  // A pass takes no time here, so an Advance that looped until its time was used up would not
  // return; one pass per call is the limit.
  sequence.AppendCallback([&] { ++calls; }).Configure({.loops = -1});
  auto handle = player.Play(std::move(sequence));
  player.Advance(1.0f);
  player.Advance(1.0f);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace quorvale::platform
