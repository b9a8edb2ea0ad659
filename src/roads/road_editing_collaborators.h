#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorvale::roads {

// What road editing asks of the subsystems above the roads (sound, dialogs, heads-up menu, step tutorial,
// territories, vehicle selection). Each owner implements its interface as it arrives; the recording stand-ins below
// serve until then.

class RoadSounds {
 public:
  virtual ~RoadSounds() = default;
  virtual void PlayRoadCreation() = 0;
  virtual void PlayClick() = 0;
  virtual void PlayNotification() = 0;
  virtual void PlayRoadCreate() = 0;
  virtual void PlayCancel() = 0;
  virtual void PlayRoadDelete() = 0;
};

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

// The step tutorial's state as road editing reads it.
class RoadTutorial {
 public:
  virtual ~RoadTutorial() = default;
  virtual bool Active() const = 0;
  // The running tutorial is the road-building one.
  virtual bool IsRoadCreate() const = 0;
  virtual int StepIndex() const = 0;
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

class RecordingRoadSounds final : public RoadSounds {
 public:
  void PlayRoadCreation() override { played.emplace_back("RoadCreation"); }
  void PlayClick() override { played.emplace_back("Click"); }
  void PlayNotification() override { played.emplace_back("Notification"); }
  void PlayRoadCreate() override { played.emplace_back("RoadCreate"); }
  void PlayCancel() override { played.emplace_back("Cancel"); }
  void PlayRoadDelete() override { played.emplace_back("RoadDelete"); }

  std::vector<std::string> played;
};

class RecordingRoadDialogs final : public RoadDialogs {
 public:
  struct Dialog {
    std::string title;
    std::string text;
    std::function<void()> onOk;
  };

  void ShowConfirmation(std::string title, std::string text, std::function<void()> onOk) override {
    open.push_back({std::move(title), std::move(text), std::move(onOk)});
  }
  // Presses OK on the newest dialog, which closes it first; false when none is open.
  bool PressOk() {
    if (open.empty()) {
      return false;
    }
    Dialog dialog = std::move(open.back());
    open.pop_back();
    if (dialog.onOk) {
      dialog.onOk();
    }
    return true;
  }
  // Closes the newest dialog without its action.
  bool Dismiss() {
    if (open.empty()) {
      return false;
    }
    open.pop_back();
    return true;
  }

  std::vector<Dialog> open;
};

class RecordingRoadHud final : public RoadHud {
 public:
  void SetRoadMode(bool roadMode) override { this->roadMode = roadMode; }
  bool roadMode = false;
};

class RecordingRoadTutorial final : public RoadTutorial {
 public:
  bool Active() const override { return active; }
  bool IsRoadCreate() const override { return roadCreate; }
  int StepIndex() const override { return stepIndex; }

  bool active = false;
  bool roadCreate = false;
  int stepIndex = 0;
};

class RecordingTerritoryGate final : public TerritoryGate {
 public:
  bool IsOpen() const override { return open; }
  bool open = true;
};

class RecordingVehicleSelection final : public VehicleSelection {
 public:
  bool HasSelectedVehicle() const override { return selected; }
  bool selected = false;
};

}  // namespace quorvale::roads
