#pragma once

#include <cstdint>
#include <string_view>

#include "economy/build_controller_collaborators.h"
#include "progression/quests_controller.h"
#include "roads/road_editing_collaborators.h"
#include "routes/harvest_scroll_view.h"
#include "routes/resource_selection_screen.h"
#include "services/tutorial_triggers.h"

namespace quorvale::game {

// What a later version of the game builds is wired to one of these: each logs its first use once and does nothing.

// The step tutorials: none runs, and each counts as seen, so no controller waits for one.
class TutorialPlaceholder final : public services::TutorialTriggers {
 public:
  bool Active() const override { return false; }
  services::TutorialType Type() const override { return services::TutorialType::NONE; }
  int StepIndex() const override { return 0; }
  bool IsShown(services::TutorialType) const override { return true; }
  void Show(services::TutorialType type) override;

 private:
  bool _logged = false;
};

// Progression.

// The dialog tutorial, to which a fulfilled quest hands its lines: nothing is played, so the quest goes on at once.
class DialogTutorialPlaceholder final : public progression::DialogPlayer {
 public:
  void ShowDialog(const std::vector<progression::DialogLine>& lines) override;

 private:
  bool _logged = false;
};

}  // namespace quorvale::game
