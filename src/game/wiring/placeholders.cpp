#include "game/wiring/placeholders.h"

#include <utility>

#include "base/log.h"
#include "economy/build.h"

namespace quorvale::game {

void ShopPlaceholder::ShowShop(std::string_view source, int32_t needBanks) {
  if (!std::exchange(_logged, true)) {
    log::Info("The shop is not in this version (opened from {}, {} Banks needed)", source, needBanks);
  }
}

void RouteListPlaceholder::Init(const economy::Resource*, economy::Build*, economy::Build*, routes::Harvest*) {
  if (!std::exchange(_logged, true)) {
    log::Info("The route list is not in this version");
  }
}

// Shares its flag with Init, so whichever runs first writes the line and the other stays quiet.
void RouteListPlaceholder::OpenAllRoutesList() {
  if (!std::exchange(_logged, true)) {
    log::Info("The route list is not in this version");
  }
}

// The reward callback is dropped uncalled, so no caller may wait for it.
void RewardedAdsPlaceholder::ShowAd(std::string_view eventName, std::function<void()>) {
  if (!std::exchange(_logged, true)) {
    log::Info("No advertisement service: {} brings no reward", eventName);
  }
}

void BuildDescriptionWindowPlaceholder::Open(economy::Build& build) {
  if (!std::exchange(_logged, true)) {
    log::Info("The building description window is not in this version; {} shows none", build.Name());
  }
}

bool PlacementToolPlaceholder::IsOpen() const {
  if (!std::exchange(_logged, true)) {
    log::Info("The placement tool is not in this version; buildings follow the colony's level");
  }
  return false;
}

// All five tutorial actions end here, and the log names only the first one used.
void TutorialRouteScreensPlaceholder::Missing(std::string_view what) {
  if (!std::exchange(_logged, true)) {
    log::Info("The route list is not in this version; the tutorial's {} does nothing", what);
  }
}

}  // namespace quorvale::game
