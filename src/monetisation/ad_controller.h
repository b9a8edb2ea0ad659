#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "services/rewarded_ads.h"

namespace quorvale::platform {
class FrameLoop;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::monetisation {

enum class RewardType : int32_t { NOT_REWARDED = 0, REWARDED = 1, NO_ADS = 2 };

// The rewarded advertisements every offer goes through. No advertising service is attached to this game: nothing
// is shown, no reward is ever granted, and the heads-up display's random-ad button stays hidden.
class AdController final : public services::RewardedAds {
 public:
  static constexpr std::string_view SAVE_RANDOM_AD_TIMER = keys::RANDOM_AD_TIMER;
  static constexpr int32_t INIT_FRAMES = 2;

  AdController(const platform::PreferenceStore& store, platform::FrameLoop& frameLoop);

  // Reads the random-ad timer and starts the service's set-up, which here only waits its frames; from then on the
  // random-ad button is kept hidden every frame.
  void Start();

  void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) override;
  bool Available() const override { return false; }

  void InitializeRewardedAds() { _rewarded = RewardType::NOT_REWARDED; }
  void LoadRewardedAd() { _rewarded = RewardType::NOT_REWARDED; }

  // The earliest time of the next random-ad offer, -1 for none.
  int32_t RandomAdTimer() const { return _randomAdTimer; }
  RewardType Rewarded() const { return _rewarded; }
  bool RandomAdButtonShown() const { return _randomAdButtonShown; }
  bool Initialised() const { return _initialised; }

 private:
  const platform::PreferenceStore& _store;
  platform::FrameLoop& _frameLoop;
  int32_t _randomAdTimer = -1;
  RewardType _rewarded = RewardType::NOT_REWARDED;
  bool _initialised = false;
  int32_t _initFrames = 0;
  bool _randomAdButtonShown = false;
  bool _logged = false;
  Connection _updater;
};

}  // namespace quorvale::monetisation
