/*
 * Finds the lowest profile level listed for a lab level, in any list order, and announces level
 * changes.
 */
#include "economy/build_resources_panel_collaborators.h"

namespace quorvale::economy {

int32_t FixedPanelProfile::ExplorationLabUnlockLevel(int32_t labLevel) const {
  int32_t first = 0;
  for (const auto& [profileLevel, lab] : explorationLabLevels) {
    if (lab == labLevel && (first == 0 || profileLevel < first)) {
      first = profileLevel;
    }
  }
  return first;
}

void FixedPanelProfile::SetLevel(int32_t value) {
  // Stored before the signal, so listeners read the new level.
  level = value;
  LevelChanged.Emit();
}

}  // namespace quorvale::economy
