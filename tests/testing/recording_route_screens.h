/*
 * Stands in for the screens in tests of the route code by writing down the calls and leaving the
 * rest to the test. Calls end up as counters or list entries in public members, and the test reads
 * them afterwards. Callbacks are moved into those records and run when the test chooses, for
 * alerts through Press. Vehicles, buildings and items are kept as plain addresses, so they must
 * still exist when a test follows them. The hit test and the route scroll also answer from fields
 * the test may set beforehand.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/resource.h"
#include "routes/harvest_scroll_view.h"
#include "routes/resource_selection_screen.h"
#include "routes/route_controller_collaborators.h"

namespace quorvale::testing {

// Recorders of what the route controller, the vehicle choice and the resource selection ask of the screens around
// them.

class RecordingRouteAlerts final : public routes::RouteAlerts {
 public:
  struct Alert {
    std::string title;
    std::string text;
    std::string button;
    std::function<void()> onButton;
  };
  void ShowAlert(std::string_view titleTerm, std::string_view textTerm, std::string_view buttonTerm,
                 std::function<void()> onButton) override {
    // Copies the three views into strings, since the text behind a view may be gone by the time a
    // test reads the alert.
    open.push_back({std::string(titleTerm), std::string(textTerm), std::string(buttonTerm), std::move(onButton)});
  }
  // Presses the newest alert's button, which closes it first; false when none is open.
  bool Press() {
    if (open.empty()) {
      return false;
    }
    // The alert leaves the list before its callback runs: a callback that shows another alert then
    // adds to `open` without moving the one being run, and the new alert stays open after Press.
    Alert alert = std::move(open.back());
    open.pop_back();
    // An alert may come without an action; calling an empty function would throw, and the press
    // still counts.
    if (alert.onButton) {
      alert.onButton();
    }
    return true;
  }
  std::vector<Alert> open;
};

class RecordingRouteScreens final : public routes::RouteScreens {
 public:
  void CloseVehicleChoice() override { ++vehicleChoiceCloses; }
  void OpenVehicleList(std::function<void()> onUpgrade) override {
    ++vehicleListOpens;
    // `this->` is needed because the parameter hides the member. A later opening replaces the
    // callback of the one before.
    this->onUpgrade = std::move(onUpgrade);
  }
  void SaveScreens() override { ++screenSaves; }
  void LoadScreens() override { ++screenLoads; }
  void ShowRoutes() override { ++showRoutes; }
  void OpenRoutes(routes::Harvest& harvest) override { openedRoutes.push_back(&harvest); }
  void SelectDefaultResources() override { ++defaultSelections; }
  void ShowRoadCreation(economy::Build& from, economy::Build& to) override { roadCreations.emplace_back(&from, &to); }
  void OpenGarageShop() override { ++garageShopOpens; }
  void HighlightPeople() override { ++peopleHighlights; }

  int vehicleChoiceCloses = 0;
  int vehicleListOpens = 0;
  std::function<void()> onUpgrade;
  int screenSaves = 0;
  int screenLoads = 0;
  int showRoutes = 0;
  std::vector<routes::Harvest*> openedRoutes;
  int defaultSelections = 0;
  std::vector<std::pair<economy::Build*, economy::Build*>> roadCreations;
  int garageShopOpens = 0;
  int peopleHighlights = 0;
};

class RecordingVehicleHitTest final : public routes::VehicleHitTest {
 public:
  routes::MoveController* HitVehicle(platform::ScreenPoint point) override {
    asked.push_back(point);
    return hit;
  }
  // Returned for whatever point is asked; null means no vehicle was hit.
  routes::MoveController* hit = nullptr;
  std::vector<platform::ScreenPoint> asked;
};

class RecordingRouteScroll final : public routes::RouteScroll {
 public:
  struct Opening {
    const economy::Resource* res = nullptr;
    economy::Build* fromBuild = nullptr;
    economy::Build* toBuild = nullptr;
    routes::Harvest* curHarvest = nullptr;
  };
  void Init(const economy::Resource* res, economy::Build* fromBuild, economy::Build* toBuild,
            routes::Harvest* curHarvest) override {
    openings.push_back({res, fromBuild, toBuild, curHarvest});
  }
  bool AllRoutesOpened() const override { return allRoutesOpened; }
  // Flips the answer of AllRoutesOpened for later calls; the counter rises even when the list was
  // open already.
  void OpenAllRoutesList() override {
    allRoutesOpened = true;
    ++allRoutesOpens;
  }
  void ClearPages() override { ++pageClears; }

  std::vector<Opening> openings;
  // Starts open, so a test of the closed list sets this to false first.
  bool allRoutesOpened = true;
  int allRoutesOpens = 0;
  int pageClears = 0;
};

class RecordingVehicleChoice final : public routes::VehicleChoice {
 public:
  struct Request {
    std::string resource;
    economy::Build* from = nullptr;
    economy::Build* to = nullptr;
    std::function<void(routes::Harvest&)> action;
  };
  void Show(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
            std::function<void(routes::Harvest&)> action) override {
    // Keeps the name and not the resource, so a request stays readable after the resource is gone.
    shown.push_back({res.Name(), &fromBuild, &toBuild, std::move(action)});
  }
  void ShowRouteScroll(const economy::Resource&, economy::Build&, economy::Build&, routes::Harvest* harvest) override {
    routeScrolls.push_back(harvest);
  }
  std::vector<Request> shown;
  std::vector<routes::Harvest*> routeScrolls;
};

class RecordingBorderPointers final : public routes::BorderPointers {
 public:
  // The same item added twice is listed and counted twice, until RemoveBorderResources drops the
  // lot.
  void AddBorderResource(economy::BuildResourcesItem& item) override { items.push_back(&item); }
  void RemoveBorderResources() override { items.clear(); }
  int Count() const override { return static_cast<int>(items.size()); }
  std::vector<economy::BuildResourcesItem*> items;
};

// Keeps each advertisement asked for with its reward, which the test may hand out as a watched one would.
class RecordingRewardedAds final : public routes::RewardedAds {
 public:
  struct Request {
    std::string eventName;
    std::function<void()> onEarnedReward;
  };
  void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) override {
    requested.push_back({std::string(eventName), std::move(onEarnedReward)});
  }
  std::vector<Request> requested;
};

}  // namespace quorvale::testing
