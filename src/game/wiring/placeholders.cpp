#include "game/wiring/placeholders.h"

#include "base/log.h"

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

}  // namespace quorvale::game
