#pragma once

#include <functional>
#include <string>

namespace quorvale::roads {

// What road editing asks of the screens and subsystems above the roads: dialogs, the heads-up menu, territories and
// the vehicle selection. The cross-cutting services (analytics, sounds, the step tutorial) come from services/.

// A confirmation dialog with translated texts and an OK action (the shell's alert manager).
class RoadDialogs {
 public:
  virtual ~RoadDialogs() = default;
  virtual void ShowConfirmation(std::string title, std::string text, std::function<void()> onOk) = 0;
};

// The heads-up menu around road mode: in road mode it slides its other buttons off screen and ignores taps.
class RoadHud {
 public:
  virtual ~RoadHud() = default;
  virtual void SetRoadMode(bool roadMode) = 0;
};

// The territory overlays: false while the pointer is over a territory not opened yet.
class TerritoryGate {
 public:
  virtual ~TerritoryGate() = default;
  virtual bool IsOpen() const = 0;
};

// The route controller's vehicle selection.
class VehicleSelection {
 public:
  virtual ~VehicleSelection() = default;
  virtual bool HasSelectedVehicle() const = 0;
};

}  // namespace quorvale::roads
