#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace quorvale::economy {
class Build;
class GlobalResource;
}  // namespace quorvale::economy

namespace quorvale::routes {

class Harvest;
class MoveController;

// What the route controller asks of the screens and services around it. The route, vehicle and shop screens, the
// alerts, the tutorial and analytics implement these as they arrive; the recording stand-ins below serve until then.

struct AnalyticsField {
  std::string name;
  std::string value;

  friend bool operator==(const AnalyticsField&, const AnalyticsField&) = default;
};

class RouteAnalytics {
 public:
  virtual ~RouteAnalytics() = default;
  virtual void Report(std::string_view event, std::vector<AnalyticsField> fields) = 0;
};

// Alerts with localization terms for title, text and the one button.
class RouteAlerts {
 public:
  virtual ~RouteAlerts() = default;
  virtual void ShowAlert(std::string_view titleTerm, std::string_view textTerm, std::string_view buttonTerm,
                         std::function<void()> onButton) = 0;
};

// The screens of routes and vehicles, and the building panels' route marks.
class RouteScreens {
 public:
  virtual ~RouteScreens() = default;
  // The vehicle choice panel.
  virtual void CloseVehicleChoice() = 0;
  // The vehicle list; `onUpgrade` saves after an upgrade.
  virtual void OpenVehicleList(std::function<void()> onUpgrade) = 0;
  // The route and vehicle list screens keep a few keys of their own.
  virtual void SaveScreens() = 0;
  virtual void LoadScreens() = 0;
  // The building panels mark the resources that routes carry (after every route change).
  virtual void ShowRoutes() = 0;
  // The route view of a tapped vehicle: its vehicle choice with the route list.
  virtual void OpenRoutes(Harvest& harvest) = 0;
  // The resting display of every building panel.
  virtual void SelectDefaultResources() = 0;
  // Road mode with the road between two buildings proposed.
  virtual void ShowRoadCreation(economy::Build& from, economy::Build& to) = 0;
  // Closes the vehicle list and opens the shop on its garage page.
  virtual void OpenGarageShop() = 0;
  // The people counter's attention animation.
  virtual void HighlightPeople() = 0;
  virtual void PlayClick() = 0;
};

// The step tutorial's step shown when the people run out.
class RouteTutorial {
 public:
  virtual ~RouteTutorial() = default;
  virtual bool ColonistsFullShown() const = 0;
  virtual void ShowColonistsFull() = 0;
};

// The single gate for spending the hard currency: it deducts, or tells the player it is not enough.
class HardCurrency {
 public:
  virtual ~HardCurrency() = default;
  virtual bool RemoveBanks(int32_t count) = 0;
};

// Which vehicle on the map lies under a screen point; null for none.
class VehicleHitTest {
 public:
  virtual ~VehicleHitTest() = default;
  virtual MoveController* HitVehicle(platform::ScreenPoint point) = 0;
};

class RecordingRouteAnalytics final : public RouteAnalytics {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsField> fields;
  };
  void Report(std::string_view event, std::vector<AnalyticsField> fields) override {
    events.push_back({std::string(event), std::move(fields)});
  }
  // How many events of that name were reported.
  int Count(std::string_view event) const;
  std::vector<Event> events;
};

class RecordingRouteAlerts final : public RouteAlerts {
 public:
  struct Alert {
    std::string title;
    std::string text;
    std::string button;
    std::function<void()> onButton;
  };
  void ShowAlert(std::string_view titleTerm, std::string_view textTerm, std::string_view buttonTerm,
                 std::function<void()> onButton) override {
    open.push_back({std::string(titleTerm), std::string(textTerm), std::string(buttonTerm), std::move(onButton)});
  }
  // Presses the newest alert's button, which closes it first; false when none is open.
  bool Press();
  std::vector<Alert> open;
};

class RecordingRouteScreens final : public RouteScreens {
 public:
  void CloseVehicleChoice() override { ++vehicleChoiceCloses; }
  void OpenVehicleList(std::function<void()> onUpgrade) override {
    ++vehicleListOpens;
    this->onUpgrade = std::move(onUpgrade);
  }
  void SaveScreens() override { ++screenSaves; }
  void LoadScreens() override { ++screenLoads; }
  void ShowRoutes() override { ++showRoutes; }
  void OpenRoutes(Harvest& harvest) override { openedRoutes.push_back(&harvest); }
  void SelectDefaultResources() override { ++defaultSelections; }
  void ShowRoadCreation(economy::Build& from, economy::Build& to) override { roadCreations.emplace_back(&from, &to); }
  void OpenGarageShop() override { ++garageShopOpens; }
  void HighlightPeople() override { ++peopleHighlights; }
  void PlayClick() override { ++clicks; }

  int vehicleChoiceCloses = 0;
  int vehicleListOpens = 0;
  std::function<void()> onUpgrade;
  int screenSaves = 0;
  int screenLoads = 0;
  int showRoutes = 0;
  std::vector<Harvest*> openedRoutes;
  int defaultSelections = 0;
  std::vector<std::pair<economy::Build*, economy::Build*>> roadCreations;
  int garageShopOpens = 0;
  int peopleHighlights = 0;
  int clicks = 0;
};

class RecordingRouteTutorial final : public RouteTutorial {
 public:
  bool ColonistsFullShown() const override { return colonistsFullShown; }
  void ShowColonistsFull() override {
    colonistsFullShown = true;
    ++colonistsFullShows;
  }
  bool colonistsFullShown = false;
  int colonistsFullShows = 0;
};

class RecordingVehicleHitTest final : public VehicleHitTest {
 public:
  MoveController* HitVehicle(platform::ScreenPoint point) override {
    asked.push_back(point);
    return hit;
  }
  MoveController* hit = nullptr;
  std::vector<platform::ScreenPoint> asked;
};

// Pays from the "Banks" global resource when it holds enough. The shop's not-enough alert is not here: a refused
// payment only logs.
class BanksHardCurrency final : public HardCurrency {
 public:
  explicit BanksHardCurrency(economy::GlobalResource& banks) : _banks(banks) {}
  bool RemoveBanks(int32_t count) override;

 private:
  economy::GlobalResource& _banks;
};

}  // namespace quorvale::routes
