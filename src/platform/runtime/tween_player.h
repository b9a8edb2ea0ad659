/*
 * Declares a tween set in which TweenValues and Play both end in Start, which lists the timeline
 * and returns the connection that cancels it; time passes only through Advance.
 */
#pragma once

#include <cstddef>
#include <memory>

#include "platform/tweens.h"

namespace quorvale::platform {

// The tweens of one frame loop, moved by Advance on game time.
class TweenPlayer : public Tweens {
 public:
  TweenPlayer();
  ~TweenPlayer() override;
  TweenPlayer(const TweenPlayer&) = delete;
  TweenPlayer& operator=(const TweenPlayer&) = delete;

  [[nodiscard]] Connection TweenValues(std::vector<float> from, std::vector<float> to, TweenSettings settings,
                                       std::function<void(std::span<const float>)> apply) override;
  [[nodiscard]] Connection Play(TweenSequence sequence) override;
  std::size_t ActiveCount() const override;

  void Advance(float deltaTime);

  // Public because the helper functions in the source file name this type.
  struct Timeline;
  struct State;

 private:
  Connection Start(std::shared_ptr<Timeline> timeline);

  std::shared_ptr<State> _state;
};

}  // namespace quorvale::platform
