#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/signal.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::economy {

class GlobalResource;

// What the building panels and the map views ask of the subsystems above the economy (profile, step tutorial,
// toasts, sounds, analytics). Their owners implement these as they arrive; the recording stand-ins below serve until
// then.

// The player's profile as the panels read it.
class PanelProfile {
 public:
  virtual ~PanelProfile() = default;
  virtual int32_t Level() const = 0;
  // The first profile level whose exploration-lab level is `labLevel`; 0 when no level has it.
  virtual int32_t ExplorationLabUnlockLevel(int32_t labLevel) const = 0;

  // The profile level changed.
  Signal<> LevelChanged;
};

class PanelTutorial {
 public:
  virtual ~PanelTutorial() = default;
  // The step tutorial is running: no buy offers, no level-up requests from the panels.
  virtual bool Active() const = 0;
};

class PanelToasts {
 public:
  virtual ~PanelToasts() = default;
  // A short translated message at the bottom of the screen for `seconds`.
  virtual void ShowMessage(std::string text, float seconds) = 0;
};

class PanelSounds {
 public:
  virtual ~PanelSounds() = default;
  virtual void PlayNotification() = 0;
  virtual void PlayUpgrade() = 0;
  virtual void PlayOpenTerritory() = 0;
  virtual void PlayHarvestAdded() = 0;
};

using AnalyticsFields = std::vector<std::pair<std::string, std::string>>;

class PanelAnalytics {
 public:
  virtual ~PanelAnalytics() = default;
  virtual void Report(std::string_view event, AnalyticsFields fields) = 0;
};

// Everything a panel or a building view reads or reports to; the view factory hands the same set to each.
struct BuildPanelServices {
  const platform::Localization& localization;
  platform::FrameLoop& frameLoop;
  platform::Tweens& tweens;
  GlobalResource& electricity;
  GlobalResource& banks;
  PanelProfile& profile;
  PanelTutorial& tutorial;
  PanelToasts& toasts;
  PanelSounds& sounds;
  PanelAnalytics& analytics;
};

class FixedPanelProfile final : public PanelProfile {
 public:
  int32_t Level() const override { return level; }
  int32_t ExplorationLabUnlockLevel(int32_t labLevel) const override;
  // Raises LevelChanged.
  void SetLevel(int32_t value);

  int32_t level = 1;
  // Profile level -> its exploration-lab level.
  std::vector<std::pair<int32_t, int32_t>> explorationLabLevels;
};

class RecordingPanelTutorial final : public PanelTutorial {
 public:
  bool Active() const override { return active; }
  bool active = false;
};

class RecordingPanelToasts final : public PanelToasts {
 public:
  struct Toast {
    std::string text;
    float seconds = 0;
  };
  void ShowMessage(std::string text, float seconds) override { shown.push_back({std::move(text), seconds}); }
  std::vector<Toast> shown;
};

class RecordingPanelSounds final : public PanelSounds {
 public:
  void PlayNotification() override { played.emplace_back("Notification"); }
  void PlayUpgrade() override { played.emplace_back("Upgrade"); }
  void PlayOpenTerritory() override { played.emplace_back("OpenTerritory"); }
  void PlayHarvestAdded() override { played.emplace_back("HarvestAdded"); }
  std::vector<std::string> played;
};

class RecordingPanelAnalytics final : public PanelAnalytics {
 public:
  struct Event {
    std::string name;
    AnalyticsFields fields;
  };
  void Report(std::string_view event, AnalyticsFields fields) override {
    events.push_back({std::string(event), std::move(fields)});
  }
  std::vector<Event> events;
};

}  // namespace quorvale::economy
