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

// The shop window.
class ShopPlaceholder final {
 public:
  void ShowShop(std::string_view source, int32_t needBanks);

 private:
  bool _logged = false;
};

// Buildings' screens.

// The building description window: a tap on a building opens nothing yet.
class BuildDescriptionWindowPlaceholder final : public economy::BuildDescriptionWindows {
 public:
  void Open(economy::Build& build) override;

 private:
  bool _logged = false;
};

// The placement tool of the map's authors: never open, so buildings stand only where the colony's level allows.
class PlacementToolPlaceholder final : public economy::PlacementTool {
 public:
  bool IsOpen() const override;

 private:
  mutable bool _logged = false;
};

struct BuildingScreenPlaceholders {
  BuildDescriptionWindowPlaceholder descriptionWindow;
  PlacementToolPlaceholder placementTool;
};

// Roads.

// Routes and vehicles.

// Rewarded advertisements: none is shown, so none rewards.
class RewardedAdsPlaceholder final : public routes::RewardedAds {
 public:
  void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) override;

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
