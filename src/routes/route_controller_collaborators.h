#pragma once

#include <functional>
#include <string_view>

#include "platform/input.h"

namespace quorvale::economy {
class Build;
}  // namespace quorvale::economy

namespace quorvale::routes {

class Harvest;
class MoveController;

// What the route controller asks of the screens around it, besides the cross-cutting services.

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
};

// Which vehicle on the map lies under a screen point; null for none.
class VehicleHitTest {
 public:
  virtual ~VehicleHitTest() = default;
  virtual MoveController* HitVehicle(platform::ScreenPoint point) = 0;
};

}  // namespace quorvale::routes
