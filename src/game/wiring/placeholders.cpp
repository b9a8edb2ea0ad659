#include "game/wiring/placeholders.h"

#include <utility>

#include "base/log.h"

namespace quorvale::game {

void TutorialPlaceholder::Show(services::TutorialType type) {
  if (!std::exchange(_logged, true)) {
    log::Info("The step tutorial is not in this version; {} is not shown", services::TutorialName(type));
  }
}

void DialogTutorialPlaceholder::ShowDialog(const std::vector<progression::DialogLine>& lines) {
  if (!std::exchange(_logged, true)) {
    log::Info("The dialog tutorial is not in this version; a quest's {} dialog lines are not played", lines.size());
  }
}

}  // namespace quorvale::game
