#pragma once

#include <cstdint>
#include <string_view>

#include "economy/build_controller_collaborators.h"
#include "progression/quests_controller.h"
#include "progression/tutorial_steps_view.h"
#include "roads/road_editing_collaborators.h"
#include "routes/harvest_scroll_view.h"
#include "routes/resource_selection_screen.h"

namespace quorvale::game {

// What a later version of the game builds is wired to one of these: each logs its first use once and does nothing.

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

// The route list beside the vehicle choice, with the keys it keeps. Its list of all routes counts as closed.
class RouteListPlaceholder final : public routes::RouteScroll {
 public:
  void Init(const economy::Resource* res, economy::Build* fromBuild, economy::Build* toBuild,
            routes::Harvest* curHarvest) override;
  bool AllRoutesOpened() const override { return false; }
  void OpenAllRoutesList() override;
  void ClearPages() override {}
  void SaveKeys() {}
  void LoadKeys() {}

 private:
  bool _logged = false;
};

// Rewarded advertisements: none is shown, so none rewards.
class RewardedAdsPlaceholder final : public routes::RewardedAds {
 public:
  void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) override;

 private:
  bool _logged = false;
};

// Progression.

// The route list and vehicle list as the step tutorials drive them: the list of all routes is not built yet, so
// its scrolling, cancelling and speeding up do nothing.
class TutorialRouteScreensPlaceholder final : public progression::TutorialRouteScreens {
 public:
  void ScrollRoutesDown() override { Missing("route scrolling"); }
  void PressCancelRoute() override { Missing("cancel route"); }
  void PressRouteSpeedUp() override { Missing("route speed-up"); }
  void ShowAllVehicleFilters() override { Missing("vehicle filters"); }
  void SetVehicleListScroll(bool) override { Missing("vehicle list scrolling"); }

 private:
  void Missing(std::string_view what);
  bool _logged = false;
};

}  // namespace quorvale::game
