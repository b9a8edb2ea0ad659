#include "monetisation/ad_controller.h"

#include <utility>

#include "base/log.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"

namespace quorvale::monetisation {

AdController::AdController(const platform::PreferenceStore& store, platform::FrameLoop& frameLoop)
    : _store(store), _frameLoop(frameLoop) {}

void AdController::Start() {
  _randomAdTimer = _store.GetInt(SAVE_RANDOM_AD_TIMER, -1);
  _initialised = false;
  _initFrames = 0;
  _updater = _frameLoop.AddUpdater([this](float) {
    _randomAdButtonShown = false;
    if (!_initialised && ++_initFrames >= INIT_FRAMES) {
      InitializeRewardedAds();
      _initialised = true;
    }
  });
}

void AdController::ShowAd(std::string_view eventName, std::function<void()> /*onEarnedReward*/) {
  // The offer is answered by silence, as a service that never loads an advertisement would answer it.
  if (!std::exchange(_logged, true)) {
    log::Info("No advertisement service is attached: {} brings no reward", eventName.empty() ? "an offer" : eventName);
  }
}

}  // namespace quorvale::monetisation
