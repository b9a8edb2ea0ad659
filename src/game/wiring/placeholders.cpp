#include "game/wiring/placeholders.h"

#include <utility>

#include "base/log.h"
#include "economy/build.h"

namespace quorvale::game {

void TutorialPlaceholder::Show(services::TutorialType type) {
  if (!std::exchange(_logged, true)) {
    log::Info("The step tutorial is not in this version; {} is not shown", services::TutorialName(type));
  }
}

void ShopPlaceholder::ShowShop(std::string_view source, int32_t needBanks) {
  if (!std::exchange(_logged, true)) {
    log::Info("The shop is not in this version (opened from {}, {} Banks needed)", source, needBanks);
  }
}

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

void DialogTutorialPlaceholder::ShowDialog(const std::vector<progression::DialogLine>& lines) {
  if (!std::exchange(_logged, true)) {
    log::Info("The dialog tutorial is not in this version; a quest's {} dialog lines are not played", lines.size());
  }
}

}  // namespace quorvale::game
