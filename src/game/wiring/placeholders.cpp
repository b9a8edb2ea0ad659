#include "game/wiring/placeholders.h"

#include <utility>

#include "base/log.h"

namespace quorvale::game {

void TutorialPlaceholder::Show(services::TutorialType type) {
  if (!std::exchange(_logged, true)) {
    log::Info("The step tutorial is not in this version; {} is not shown", services::TutorialName(type));
  }
}

bool TerritoryPlaceholder::IsOpen() const {
  if (!std::exchange(_logged, true)) {
    log::Info("Territories are not in this version; the whole map is open");
  }
  return true;
}

void ShopPlaceholder::ShowShop(std::string_view source, int32_t needBanks) {
  if (!std::exchange(_logged, true)) {
    log::Info("The shop is not in this version (opened from {}, {} Banks needed)", source, needBanks);
  }
}

}  // namespace quorvale::game
